#pragma once

// --replay: a recorded round played again, without a window (RunReplayHeadless) or in one
// (RunReplayWindowed, replay_window.cpp, in the builds that have a window). Both read the record,
// play it in a scratch folder of its own and check that it played as it was recorded.

#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/render/frame_captures.h"
#include "engine/ui/interface_motion.h"
#include "game/flow/command_line.h"
#include "game/replay/round_playback.h"
#include "game/replay/round_record.h"
#include "game/replay/round_recorder.h"

namespace engine::platform {
struct DesktopOptions;
}

namespace game {

// The record of --replay, or nothing (with a message) when it cannot be read.
std::optional<RoundRecord> ReadReplay(const std::string& path);

// A folder of its own for a played-back round's files (the level, the highscores the round's end
// writes), so that the player's own are never touched; removed afterwards.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Sets up a world for a played-back round and begins it; an exit code on a failure.
std::optional<int> BeginReplay(engine::World& world, GameOptions& options, RoundPlayback& playback,
                               const ScratchDirectory& scratch, engine::platform::FrameCaptures* captures = nullptr,
                               const engine::InterfaceMotions* motions = nullptr);

// Whether the round played back as it was recorded; says where it parted when it did not.
bool ReplayMatched(const RoundRecorder& recorder, const RoundRecord& original);

// Without a window, as fast as it runs; the interface's motions from `assetDirectory`. Prints the
// round's report; 0 when it matched its record, 1 when it cannot start, 3 when it parted.
int RunReplayHeadless(GameOptions options, const std::string& assetDirectory);

// In the window, at the pace it was played.
int RunReplayWindowed(GameOptions options, engine::platform::DesktopOptions desktop, const char* programPath);

}  // namespace game

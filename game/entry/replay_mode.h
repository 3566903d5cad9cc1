#pragma once

// --replay: a recorded round played again in a world of its own (PlaybackWorld), without a window
// (RunReplayHeadless) or in one (RunReplayWindowed, replay_window.cpp, in the builds that have a
// window). Both print the round's report and fail (3) when it did not come out as recorded.

#include <optional>
#include <string>

#include "game/flow/command_line.h"
#include "game/replay/playback_world.h"
#include "game/replay/round_record.h"

namespace engine::platform {
struct DesktopOptions;
}

namespace game {

// The record of --replay, or nothing (with a message) when it cannot be read.
std::optional<RoundRecord> ReadReplay(const std::string& path);

// After the last frame: the report, and the exit code (0 as recorded, 3 otherwise, saying why).
int ReportReplay(const PlaybackWorld& playback);

// Without a window, as fast as it runs (--hashes prints each frame's state hash); the interface's
// motions from `assetDirectory`. 1 when it cannot start.
int RunReplayHeadless(const GameOptions& options, const std::string& assetDirectory);

// In the window, at the pace it was played (--frames N stops after N of its frames).
int RunReplayWindowed(const GameOptions& options, engine::platform::DesktopOptions desktop, const char* programPath);

}  // namespace game

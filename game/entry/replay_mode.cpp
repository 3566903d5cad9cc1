#include "game/entry/replay_mode.h"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "engine/storage/atomic_file.h"
#include "engine/storage/folder.h"
#include "engine/storage/preferences.h"
#include "game/entry/game_setup.h"
#include "game/entry/interface_motions.h"

namespace game {
std::optional<RoundRecord> ReadReplay(const std::string& path) {
    const std::optional<std::string> bytes = engine::ReadWholeFile(path);
    if (!bytes) {
        std::fprintf(stderr, "chompstop: cannot read the replay \"%s\"\n", path.c_str());
        return std::nullopt;
    }
    std::optional<RoundRecord> record = RoundRecord::Decode(*bytes);
    if (!record) std::fprintf(stderr, "chompstop: the replay \"%s\" is %s\n", path.c_str(), RoundRecord::Problem(*bytes).c_str());
    return record;
}

ScratchDirectory::ScratchDirectory() : path_(engine::MakeTemporaryFolder("chompstop-replay-")) {}

ScratchDirectory::~ScratchDirectory() {
    if (!path_.empty()) engine::RemoveFolderTree(path_);
}

std::optional<int> BeginReplay(engine::World& world, GameOptions& options, RoundPlayback& playback,
                               const ScratchDirectory& scratch, engine::platform::FrameCaptures* captures,
                               const engine::InterfaceMotions* motions) {
    if (scratch.Path().empty()) {
        std::fprintf(stderr, "chompstop: cannot make a folder for the replay's files\n");
        return 1;
    }
    options.dataDirectory = scratch.Path();
    options.autoplay = false;
    if (const std::optional<int> failure = PrepareWorld(world, options, captures, motions)) return *failure;
    // The preferences stay in memory: the record gives those that shape the round.
    world.SetPreferences(std::make_unique<engine::Preferences>(world.GetLog()));
    RoundRecorder* recorder = world.FindFirst<RoundRecorder>();
    std::string error;
    if (!recorder || !playback.Begin(world, *recorder, error)) {
        std::fprintf(stderr, "chompstop: cannot begin the replay: %s\n", error.c_str());
        return 1;
    }
    return std::nullopt;
}

bool ReplayMatched(const RoundRecorder& recorder, const RoundRecord& original) {
    const RoundRecord& again = recorder.Record();
    if (again.startHash != original.startHash) {
        std::fprintf(stderr, "chompstop: the replay's round began from another state than the one recorded\n");
        return false;
    }
    if (recorder.InRound() || again.endHash != original.endHash || again.FrameCount() != original.FrameCount()) {
        std::fprintf(stderr, "chompstop: the replay's round played differently from the one recorded (--hashes shows each frame)\n");
        return false;
    }
    return true;
}

int RunReplayHeadless(GameOptions options, const std::string& assetDirectory) {
    std::optional<RoundRecord> record = ReadReplay(options.replayPath);
    if (!record) return 1;
    engine::World world({.screenWidth = record->screenWidth,
                         .screenHeight = record->screenHeight,
                         .logEcho = options.verbose ? engine::Log::Echo::ToStandardError : engine::Log::Echo::Silent});
    engine::InterfaceMotions motions;
    if (!LoadMotionsOrSay(assetDirectory, motions)) return 1;
    RoundPlayback playback(*record);
    const ScratchDirectory scratch;
    if (const std::optional<int> failure = BeginReplay(world, options, playback, scratch, nullptr, &motions))
        return *failure;
    while (const std::optional<std::int64_t> ticks = playback.NextFrame(world)) {
        world.RunFrameTicks(*ticks);
        if (options.hashes) std::printf("%u %016llx\n", playback.FramesGiven() - 1, static_cast<unsigned long long>(world.StateHash()));
    }
    const RoundRecorder* recorder = world.FindFirst<RoundRecorder>();
    if (!recorder || recorder->InRound()) {
        std::fprintf(stderr, "chompstop: the replay's round did not end\n");
        return 3;
    }
    std::printf("%s\n", recorder->Report().ToJson().c_str());
    std::fflush(stdout);
    return ReplayMatched(*recorder, *record) ? 0 : 3;
}

}  // namespace game

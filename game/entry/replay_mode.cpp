#include "game/entry/replay_mode.h"

#include <cstdio>

#include "engine/storage/atomic_file.h"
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

int ReportReplay(const PlaybackWorld& playback) {
    const PlaybackWorld::Verdict verdict = playback.Check();
    if (verdict == PlaybackWorld::Verdict::DidNotEnd) {
        std::fprintf(stderr, "chompstop: the replay's round did not end\n");
        return 3;
    }
    std::printf("%s\n", playback.Report().ToJson().c_str());
    std::fflush(stdout);
    if (verdict == PlaybackWorld::Verdict::AsRecorded) return 0;
    std::fprintf(stderr, "chompstop: the replay: %s%s\n", std::string(PlaybackWorld::Explain(verdict)).c_str(),
                 verdict == PlaybackWorld::Verdict::PlayedDifferently ? " (--hashes shows each frame)" : "");
    return 3;
}

int RunReplayHeadless(const GameOptions& options, const std::string& assetDirectory) {
    std::optional<RoundRecord> record = ReadReplay(options.replayPath);
    if (!record) return 1;
    engine::InterfaceMotions motions;
    if (!LoadMotionsOrSay(assetDirectory, motions)) return 1;
    PlaybackWorld playback(std::move(*record),
                           {.motions = &motions,
                            .scratchParent = {},
                            .logEcho = options.verbose ? engine::Log::Echo::ToStandardError : engine::Log::Echo::Silent});
    if (std::string error; !playback.Begin(error)) {
        std::fprintf(stderr, "chompstop: cannot begin the replay: %s\n", error.c_str());
        return 1;
    }
    while (playback.RunNextFrame())
        if (options.hashes)
            std::printf("%u %016llx\n", playback.FramesRun() - 1, static_cast<unsigned long long>(playback.World().StateHash()));
    return ReportReplay(playback);
}

}  // namespace game

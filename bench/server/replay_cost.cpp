// chompstop-replay-cost: what verifying recorded rounds costs the leaderboard service, and how
// densely their presses come. Plays every record given (files, or directories of *.replay) the
// way the service verifies them, on this one thread, and prints per round and in total: the
// densest presses (in a second, in a tenth, the shortest gap), the frame lengths, whether the
// playback came to the recorded end, and the time it took per round and per minute of game time.
//
//   chompstop-replay-cost [--assets DIR] [--repeat N] PATH...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/ui/interface_motion_file.h"
#include "engine/storage/atomic_file.h"
#include "replay_rules.h"
#include "round_replayer.h"

namespace {

using chompstop::server::ReplayRules;
using chompstop::server::RoundReplayer;

std::vector<std::filesystem::path> RecordsIn(const std::vector<std::string>& paths) {
    std::vector<std::filesystem::path> records;
    for (const std::string& path : paths) {
        if (!std::filesystem::is_directory(path)) {
            records.emplace_back(path);
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
            if (entry.is_regular_file() && entry.path().extension() == ".replay") records.push_back(entry.path());
    }
    std::sort(records.begin(), records.end());
    return records;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = "assets";
    int repeat = 3;
    std::vector<std::string> paths;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--assets" && index + 1 < argc) {
            assets = argv[++index];
        } else if (argument == "--repeat" && index + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++index]));
        } else {
            paths.push_back(argument);
        }
    }
    engine::InterfaceMotions motions;
    if (std::string error; !engine::LoadInterfaceMotions(assets + "/animation/interface_motion.json", motions, error)) {
        std::fprintf(stderr, "chompstop-replay-cost: %s\n", error.c_str());
        return 1;
    }
    const RoundReplayer replayer(motions, std::filesystem::temp_directory_path() / "chompstop-replay-cost");
    const std::vector<std::filesystem::path> records = RecordsIn(paths);
    if (records.empty()) {
        std::fprintf(stderr, "usage: chompstop-replay-cost [--assets DIR] [--repeat N] PATH...\n");
        return 2;
    }
    int matched = 0, mostInASecond = 0, mostInATenth = 0;
    std::int64_t shortestGap = -1, shortestFrame = -1, longestFrame = 0;
    double totalMilliseconds = 0, totalGameMinutes = 0, slowestPerMinute = 0;
    std::size_t totalBytes = 0;
    std::printf("%-40s %6s %6s %6s %8s %7s %9s %9s\n", "round", "score", "taps/s", "taps/.1", "gap ms", "minutes", "ms", "ms/min");
    for (const std::filesystem::path& path : records) {
        const std::optional<std::string> bytes = engine::ReadWholeFile(path.string());
        const std::optional<game::RoundRecord> record = bytes ? game::RoundRecord::Decode(*bytes) : std::nullopt;
        if (!record) {
            std::printf("%-40s not a record\n", path.filename().c_str());
            continue;
        }
        totalBytes += bytes->size();
        const ReplayRules::TapCounts taps = ReplayRules::CountTaps(*record);
        std::int64_t gameTicks = 0;
        for (const game::RoundRecord::FrameRun& run : record->frames) {
            gameTicks += run.ticks * run.count;
            shortestFrame = shortestFrame < 0 ? run.ticks : std::min(shortestFrame, run.ticks);
            longestFrame = std::max(longestFrame, run.ticks);
        }
        double best = 1e300;
        RoundReplayer::Outcome outcome;
        for (int attempt = 0; attempt < repeat; ++attempt) {
            const auto start = std::chrono::steady_clock::now();
            outcome = replayer.Play(*record, start + std::chrono::minutes(1));
            best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        const bool same = outcome.end == RoundReplayer::Outcome::End::Finished && outcome.endHash == record->endHash &&
                          outcome.startHash == record->startHash && outcome.score == record->score;
        matched += same ? 1 : 0;
        const double minutes = engine::Clock::TicksToSeconds(gameTicks) / 60;
        mostInASecond = std::max(mostInASecond, taps.mostInASecond);
        mostInATenth = std::max(mostInATenth, taps.mostInATenthSecond);
        if (taps.shortestGapTicks >= 0) shortestGap = shortestGap < 0 ? taps.shortestGapTicks : std::min(shortestGap, taps.shortestGapTicks);
        totalMilliseconds += best;
        totalGameMinutes += minutes;
        slowestPerMinute = std::max(slowestPerMinute, minutes > 0 ? best / minutes : 0);
        std::printf("%-40s %6d %6d %6d %8.1f %7.2f %9.2f %9.2f%s\n", path.filename().c_str(), record->score, taps.mostInASecond,
                    taps.mostInATenthSecond, engine::Clock::TicksToSeconds(taps.shortestGapTicks) * 1000, minutes, best,
                    minutes > 0 ? best / minutes : 0, same ? "" : "  DIFFERENT END");
    }
    const double perMinute = totalGameMinutes > 0 ? totalMilliseconds / totalGameMinutes : 0;
    std::printf("\n%zu records, %d played to their recorded end\n", records.size(), matched);
    std::printf("presses: at most %d in a second, %d in a tenth of a second; shortest gap %.1f ms\n", mostInASecond,
                mostInATenth, engine::Clock::TicksToSeconds(shortestGap) * 1000);
    std::printf("frames: %.2f to %.2f ms\n", engine::Clock::TicksToSeconds(shortestFrame) * 1000,
                engine::Clock::TicksToSeconds(longestFrame) * 1000);
    std::printf("record size: %.0f bytes per minute of play\n", totalGameMinutes > 0 ? totalBytes / totalGameMinutes : 0);
    std::printf("verification on one core: %.2f ms per minute of game time (slowest round %.2f), %.1f ms per four-minute round\n",
                perMinute, slowestPerMinute, perMinute * 4);
    return matched == static_cast<int>(records.size()) ? 0 : 1;
}

#include "replay_rules.h"

#include <cstdio>
#include <vector>

#include "game/replay/round_start.h"

namespace chompstop::server {
namespace {

// The time of each press from the round's start: the sum of the frames before the press's frame.
std::vector<std::int64_t> PressTimes(const game::RoundRecord& record) {
    std::vector<std::int64_t> times;
    times.reserve(record.presses.size());
    std::size_t press = 0;
    std::uint32_t frame = 0;
    std::int64_t now = 0;
    // Frames come as runs of equal length. With three frames of 10 ticks and then two of 20, a
    // press in frame 1 is at 10 and one in frame 4 at 30 + 1 * 20 = 50. Presses must be ordered by
    // frame; one beyond the last run gets no time.
    for (const game::RoundRecord::FrameRun& run : record.frames) {
        const std::uint32_t runEnd = frame + run.count;
        while (press < record.presses.size() && record.presses[press].frame < runEnd) {
            times.push_back(now + static_cast<std::int64_t>(record.presses[press].frame - frame) * run.ticks);
            ++press;
        }
        now += static_cast<std::int64_t>(run.count) * run.ticks;
        frame = runEnd;
    }
    return times;
}

// The window is half open: for times 0, 40 and 100 and a window of 100, the press at 100 pushes
// out the one at 0, so the answer is 2. Needs ascending times and a positive window; empty input
// gives 0.
int MostWithin(const std::vector<std::int64_t>& times, std::int64_t window) {
    int most = 0;
    std::size_t first = 0;
    for (std::size_t last = 0; last < times.size(); ++last) {
        while (times[last] - times[first] >= window) ++first;
        most = std::max(most, static_cast<int>(last - first + 1));
    }
    return most;
}

}  // namespace

ReplayRules::TapCounts ReplayRules::CountTaps(const game::RoundRecord& record) {
    const std::vector<std::int64_t> times = PressTimes(record);
    TapCounts counts;
    counts.mostInASecond = MostWithin(times, engine::Clock::TicksPerSecond);
    counts.mostInATenthSecond = MostWithin(times, engine::Clock::TicksPerSecond / 10);
    for (std::size_t index = 1; index < times.size(); ++index) {
        // Presses in one frame share a time, so their gap of 0 says nothing about tapping speed.
        if (record.presses[index].frame == record.presses[index - 1].frame) continue;
        const std::int64_t gap = times[index] - times[index - 1];
        if (counts.shortestGapTicks < 0 || gap < counts.shortestGapTicks) counts.shortestGapTicks = gap;
    }
    return counts;
}

ReplayRules::Verdict ReplayRules::Check(const game::RoundRecord& record) const {
    for (const game::RoundRecord::FrameRun& run : record.frames) {
        if (!engine::FrameLengthRule::Allows(run.ticks)) {
            char length[32];
            std::snprintf(length, sizeof length, "%.2f", engine::Clock::TicksToSeconds(run.ticks) * 1000);
            return {Breach::FrameLength, std::string("replay refused: a frame of ") + length +
                                             " ms is not one a display gives (" +
                                             engine::FrameLengthRule::Range() + ")"};
        }
    }
    const TapCounts counts = CountTaps(record);
    if (counts.mostInASecond > maxPressesPerSecond || counts.mostInATenthSecond > maxPressesPerTenthSecond) {
        return {Breach::Taps, "replay refused: presses faster than a person taps (" +
                                  std::to_string(counts.mostInASecond) + " in one second, " +
                                  std::to_string(counts.mostInATenthSecond) + " in a tenth; at most " +
                                  std::to_string(maxPressesPerSecond) + " and " +
                                  std::to_string(maxPressesPerTenthSecond) + ")"};
    }
    return {};
}

ReplayRules::Verdict ReplayRules::CheckStart(const game::RoundRecord& record) {
    const std::string problem = game::RoundStart::Problem(record);
    if (problem.empty()) return {};
    return {Breach::Start, "replay refused: the round does not begin as the game begins one: " + problem};
}

ReplayRules::Verdict ReplayRules::CheckPlayed(const game::RoundReport& report) const {
    if (report.killPresses < fewestKillPressesJudged) return {};
    const int quick = report.KillPressesSoonerThan(quickKillPressMilliseconds);
    if (quick <= maxQuickKillPressShare * report.killPresses) return {};
    char share[32];
    std::snprintf(share, sizeof share, "%.0f %%", 100.0 * quick / report.killPresses);
    char limit[32];
    std::snprintf(limit, sizeof limit, "%.0f %%", 100.0 * maxQuickKillPressShare);
    return {Breach::KillPresses, "replay refused: sharks tapped faster than a person reacts (" + std::to_string(quick) +
                                     " of " + std::to_string(report.killPresses) + " kills, " + share +
                                     ", came under " + std::to_string(quickKillPressMilliseconds) +
                                     " ms after the shark appeared; quick_kill_press_share allows " + limit + ")"};
}

}  // namespace chompstop::server

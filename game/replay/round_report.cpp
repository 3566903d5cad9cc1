#include "game/replay/round_report.h"

#include <algorithm>

#include <cstdio>

namespace game {

void RoundReport::AddKillPress(double secondsSinceAppearing) {
    const double steps = secondsSinceAppearing * 1000 / KillPressStepMilliseconds;
    const int last = static_cast<int>(killPressTimes.size()) - 1;
    const int step = steps <= 0 ? 0 : steps >= last ? last : static_cast<int>(steps);
    ++killPressTimes[static_cast<std::size_t>(step)];
    ++killPresses;
}

int RoundReport::KillPressesSoonerThan(int milliseconds) const {
    const int steps = std::min(static_cast<int>(killPressTimes.size()), milliseconds / KillPressStepMilliseconds);
    int sooner = 0;
    for (int step = 0; step < steps; ++step) sooner += killPressTimes[static_cast<std::size_t>(step)];
    return sooner;
}

std::string RoundReport::ToJson() const {
    char line[512];
    std::snprintf(line, sizeof line,
                  "{\"round\":%d,\"seed\":%llu,\"score\":%d,\"kills\":%d,\"seconds\":%.3f,\"card\":\"%s\",\"revived\":%s,"
                  "\"guns\":%d,\"flashes\":%d,\"taps\":%d,\"kill_presses\":%d,\"kill_presses_under_150ms\":%d}",
                  round, static_cast<unsigned long long>(seed), score, kills, seconds, card.c_str(),
                  revived ? "true" : "false", gunsTaken, flashesUsed, taps, killPresses, KillPressesSoonerThan(150));
    return line;
}

}  // namespace game

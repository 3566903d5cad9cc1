/*
 * Formats a round's tally as one line of JSON, with seconds to three decimals and no line break at
 * the end.
 */
#include "game/replay/round_report.h"

#include <cstdio>

namespace game {

std::string RoundReport::ToJson() const {
    char line[512];
    // The cast makes the seed match %llu where std::uint64_t is another type.
    std::snprintf(line, sizeof line,
                  "{\"round\":%d,\"seed\":%llu,\"score\":%d,\"kills\":%d,\"seconds\":%.3f,\"card\":\"%s\",\"revived\":%s,"
                  "\"guns\":%d,\"flashes\":%d,\"taps\":%d}",
                  round, static_cast<unsigned long long>(seed), score, kills, seconds, card.c_str(),
                  revived ? "true" : "false", gunsTaken, flashesUsed, taps);
    return line;
}

}  // namespace game

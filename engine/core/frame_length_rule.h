#pragma once

#include <cstdint>
#include <string>

#include "engine/core/clock.h"

namespace engine {

// The frame lengths a round may be made of: the game's clock never steps by any other, and the
// leaderboard service refuses a record with any other. Both read them from here, so that a round
// played on a real display can never be refused for its frames.
class FrameLengthRule {
public:
    // The fastest displays refresh at 240 Hz and a window without vertical sync can run faster
    // still; 500 Hz leaves room above both. A shorter frame is a round played in slow motion,
    // frame by frame, so the clock carries a shorter stretch of real time into the next frame.
    static constexpr std::int64_t ShortestTicks = Clock::TicksPerSecond / 500;
    // A tab that comes back from the background must not produce a 30 s frame: the clock clamps
    // a longer one to this.
    static constexpr std::int64_t LongestTicks = Clock::TicksPerSecond / 3;

    static constexpr bool Allows(std::int64_t ticks) { return ticks >= ShortestTicks && ticks <= LongestTicks; }
    // "from 2 to 333 ms", for messages that give the rule.
    static std::string Range();
};

}  // namespace engine

#include "engine/core/frame_length_rule.h"

namespace engine {

std::string FrameLengthRule::Range() {
    const auto milliseconds = [](std::int64_t ticks) { return std::to_string(ticks * 1000 / Clock::TicksPerSecond); };
    return "from " + milliseconds(ShortestTicks) + " to " + milliseconds(LongestTicks) + " ms";
}

}  // namespace engine

#include "engine/core/frame_pacer.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/frame_length_rule.h"

namespace engine {

std::optional<std::int64_t> FramePacer::Take(double realSeconds) {
    // A clock that went back (or a NaN) adds nothing. Seconds are clamped before they become
    // ticks, so that no real time, however long, overflows them.
    const double seconds = realSeconds > 0 ? std::min(realSeconds, Clock::LongestFrameSeconds) : 0.0;
    const std::int64_t ticks = carriedTicks_ + Clock::SecondsToTicks(seconds);
    if (ticks < FrameLengthRule::ShortestTicks) {
        carriedTicks_ = ticks;
        return std::nullopt;
    }
    carriedTicks_ = 0;
    return std::min(ticks, FrameLengthRule::LongestTicks);
}

}  // namespace engine

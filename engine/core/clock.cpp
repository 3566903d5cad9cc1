#include "engine/core/clock.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::int64_t Clock::SecondsToTicks(double seconds) {
    return static_cast<std::int64_t>(std::llround(seconds * static_cast<double>(TicksPerSecond)));
}

void Clock::Advance(double realSeconds) {
    const double clamped = std::clamp(realSeconds, 0.0, LongestFrameSeconds);
    frameTicks_ = SecondsToTicks(clamped);
    nowTicks_ += frameTicks_;
    frameTime_ = static_cast<float>(TicksToSeconds(frameTicks_));
    ++frameIndex_;
}

}  // namespace engine

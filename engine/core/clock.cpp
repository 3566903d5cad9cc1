/*
 * Moves game time on in whole ticks, with both ways of advancing meeting in AdvanceTicks, which
 * bounds the frame and counts it.
 */
#include "engine/core/clock.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::int64_t Clock::SecondsToTicks(double seconds) {
    // Rounds to the nearest tick, so 1/60 s gives exactly 120,000 even if the product falls
    // slightly short.
    return static_cast<std::int64_t>(std::llround(seconds * static_cast<double>(TicksPerSecond)));
}

void Clock::Advance(double realSeconds) {
    const double clamped = std::clamp(realSeconds, 0.0, LongestFrameSeconds);
    AdvanceTicks(SecondsToTicks(clamped));
}

void Clock::AdvanceTicks(std::int64_t ticks) {
    // Recorded lengths come here directly, so the limit of 2,400,000 ticks is applied again.
    frameTicks_ = std::clamp<std::int64_t>(ticks, 0, SecondsToTicks(LongestFrameSeconds));
    nowTicks_ += frameTicks_;
    frameTime_ = static_cast<float>(TicksToSeconds(frameTicks_));
    ++frameIndex_;
}

void Clock::Restore(std::int64_t nowTicks, std::uint64_t frameIndex) {
    nowTicks_ = nowTicks;
    frameIndex_ = frameIndex;
    frameTicks_ = 0;
    frameTime_ = 0;
}

}  // namespace engine

#pragma once

#include <cstdint>

#include "engine/core/clock.h"

namespace engine {

// A stopwatch that sums whole frame ticks instead of float frame times. A float sum of 1200 frames
// of 1/60 s reads 19.99987 s, so a rule such as "at least 20 s since the last hand-out" would come
// one frame late; summed in ticks the same frames read exactly 20 s.
class FrameTimer {
public:
    void Reset() { ticks_ = 0; }
    // Adds the length of the clock's current frame.
    void AddFrame(const Clock& clock) { ticks_ += clock.FrameTicks(); }
    float Seconds() const { return static_cast<float>(Clock::TicksToSeconds(ticks_)); }

private:
    std::int64_t ticks_ = 0;
};

}  // namespace engine

#include "engine/headless/fixed_step_driver.h"

#include "engine/core/clock.h"
#include "engine/core/world.h"

namespace engine {

void FixedStepDriver::RunFrames(std::int64_t frames) {
    for (std::int64_t frame = 0; frame < frames; ++frame) world_.RunFrame(step_);
}

void FixedStepDriver::RunUntil(double seconds) {
    // Compare in ticks, so that "until 8.0 s" stops on the frame that lands on 8.0 exactly.
    const std::int64_t target = Clock::SecondsToTicks(seconds);
    while (world_.GetClock().NowTicks() < target) world_.RunFrame(step_);
}

void FixedStepDriver::RunFor(double seconds) { RunUntil(world_.Time() + seconds); }

}  // namespace engine

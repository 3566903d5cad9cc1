/*
 * Chooses how far the world runs for one drawn frame and remembers when that frame was.
 */
#include "engine/platform/presentation/step_policy.h"

#include "engine/core/world.h"

namespace engine::platform {

bool StepPolicy::Advance(World& world, double nowSeconds) {
    const double seconds = restarted_ ? fixedStepSeconds : nowSeconds - lastSeconds_;
    // Moves the time along without stepping, so the wait is never counted later. restarted_ stays
    // set, as no step has used it.
    if (settings_.recordedFrames && held_) {
        lastSeconds_ = nowSeconds;
        return true;
    }
    if (settings_.recordedFrames) {
        const std::optional<std::int64_t> ticks = settings_.recordedFrames();
        if (!ticks) return false;
        world.RunFrameTicks(*ticks);
    } else if (settings_.pace == Pace::FixedSteps) {
        for (int step = 0; step < settings_.stepsPerFrame; ++step) world.RunFrame(fixedStepSeconds);
    } else {
        world.RunFrame(seconds);
    }
    restarted_ = false;
    lastSeconds_ = nowSeconds;
    return true;
}

}  // namespace engine::platform

#include "engine/platform/presentation/step_policy.h"

#include "engine/core/world.h"

namespace engine::platform {

void StepPolicy::Advance(World& world, double nowSeconds) {
    const double seconds = restarted_ ? fixedStepSeconds : nowSeconds - lastSeconds_;
    if (settings_.pace == Pace::FixedSteps) {
        for (int step = 0; step < settings_.stepsPerFrame; ++step) world.RunFrame(fixedStepSeconds);
    } else {
        world.RunFrame(seconds);
    }
    restarted_ = false;
    lastSeconds_ = nowSeconds;
}

}  // namespace engine::platform

#include "engine/platform/presentation/step_policy.h"

#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/world.h"

namespace {

using engine::platform::StepPolicy;

class StepPolicyTest : public ::testing::Test {
protected:
    engine::World world{{.logEcho = engine::Log::Echo::Silent}};
    double Time() const { return world.Time(); }
};

TEST_F(StepPolicyTest, RealTimeStepsByTheTimeBetweenFramesButTheFirstAndAfterARestartOnly160th) {
    StepPolicy steps({.pace = StepPolicy::Pace::RealTime, .stepsPerFrame = 1});
    steps.Advance(world, 1000.0);
    EXPECT_DOUBLE_EQ(Time(), 1.0 / 60) << "the time before the first frame is not the game's";
    steps.Advance(world, 1000.05);
    EXPECT_NEAR(Time(), 1.0 / 60 + 0.05, 1e-6);
    // Back after five minutes away: one ordinary step.
    steps.Restart();
    steps.Advance(world, 1300.0);
    EXPECT_NEAR(Time(), 2.0 / 60 + 0.05, 1e-6);
    // The wait for the first frame to show does not count either.
    steps.CountFrom(1310.0);
    steps.Advance(world, 1310.02);
    EXPECT_NEAR(Time(), 2.0 / 60 + 0.07, 1e-6);
}

TEST_F(StepPolicyTest, FixedStepsIgnoreTheClockAndRunTheirCountPerFrame) {
    StepPolicy steps({.pace = StepPolicy::Pace::FixedSteps, .stepsPerFrame = 4});
    for (double now : {5.0, 5.0, 9.0}) steps.Advance(world, now);
    EXPECT_EQ(world.GetClock().NowTicks(), 12 * engine::Clock::SecondsToTicks(1.0 / 60));
}

}  // namespace

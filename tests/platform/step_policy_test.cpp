#include "engine/platform/presentation/step_policy.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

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
    StepPolicy steps({.pace = StepPolicy::Pace::RealTime, .stepsPerFrame = 1, .recordedFrames = {}});
    ASSERT_TRUE(steps.Advance(world, 1000.0));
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
    StepPolicy steps({.pace = StepPolicy::Pace::FixedSteps, .stepsPerFrame = 4, .recordedFrames = {}});
    for (double now : {5.0, 5.0, 9.0}) ASSERT_TRUE(steps.Advance(world, now));
    EXPECT_EQ(world.GetClock().NowTicks(), 12 * engine::Clock::SecondsToTicks(1.0 / 60));
}

TEST_F(StepPolicyTest, ARecordedRoundPlaysItsOwnFrameLengthsAndThenStops) {
    std::vector<std::int64_t> frames = {120'000, 240'000};
    std::size_t next = 0;
    StepPolicy steps({.pace = StepPolicy::Pace::RealTime, .stepsPerFrame = 1, .recordedFrames = [&]() -> std::optional<std::int64_t> {
        if (next == frames.size()) return std::nullopt;
        return frames[next++];
    }});
    EXPECT_TRUE(steps.Advance(world, 0.0));
    EXPECT_TRUE(steps.Advance(world, 99.0));
    EXPECT_FALSE(steps.Advance(world, 100.0));
    EXPECT_EQ(world.GetClock().NowTicks(), 360'000) << "the record's run out frame does not step";
}

// A viewer who pauses a recorded round holds its frames: none is taken or run while held, and the
// round goes on with the next one, the world never paused (a paused world would part from the record).
TEST_F(StepPolicyTest, AHeldRecordedRoundTakesNoFrameUntilLetGo) {
    std::vector<std::int64_t> frames = {120'000, 240'000};
    std::size_t next = 0;
    StepPolicy steps({.pace = StepPolicy::Pace::RealTime, .stepsPerFrame = 1, .recordedFrames = [&]() -> std::optional<std::int64_t> {
        if (next == frames.size()) return std::nullopt;
        return frames[next++];
    }});
    ASSERT_TRUE(steps.Advance(world, 0.0));
    steps.SetHeld(true);
    for (double now : {1.0, 2.0, 3.0}) EXPECT_TRUE(steps.Advance(world, now));
    EXPECT_EQ(next, 1u);
    EXPECT_EQ(world.GetClock().NowTicks(), 120'000);
    EXPECT_FALSE(world.Paused());
    steps.SetHeld(false);
    ASSERT_TRUE(steps.Advance(world, 4.0));
    EXPECT_EQ(world.GetClock().NowTicks(), 360'000);
}

}  // namespace

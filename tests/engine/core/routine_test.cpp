/*
 * Checks when routines start, resume and end, by letting a component note the game time at each
 * step it takes. Routines are started either from a coroutine object or by name, where the
 * component's own factory turns name and argument into one. A routine runs to its first wait
 * inside the start call, and after that the frames of the test world carry it on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/test_world.h"

namespace {

using engine::Routine;
using engine::WaitFrame;
using engine::WaitSeconds;

// Records when each step of its routines ran.
class Stepper : public engine::ComponentOf<Stepper> {
public:
    std::vector<double> stepTimes;

    // Notes one time before each wait and one after the last, so a full run leaves count + 1
    // entries.
    Routine Steps(double wait, int count) {
        for (int step = 0; step < count; ++step) {
            stepTimes.push_back(GetWorld().Time());
            co_await WaitSeconds{wait};
        }
        stepTimes.push_back(GetWorld().Time());
    }

    Routine Frames() {
        stepTimes.push_back(GetWorld().Time());
        co_await WaitFrame{};
        stepTimes.push_back(GetWorld().Time());
    }

protected:
    Routine CreateNamedRoutine(std::string_view name, const engine::RoutineArgument& argument) override {
        if (name == "Steps") return Steps(argument.AsFloat(), 3);
        // An empty routine means the name is unknown, which makes the start by name return false.
        return {};
    }
};

class RoutineTest : public ::testing::Test {
protected:
    testing_support::TestWorld test;
    // Initialised from the world above, so it has to stay declared after it.
    Stepper& stepper = test.world.CreateObject("Stepper").AddComponent<Stepper>();
};

TEST_F(RoutineTest, FirstStepRunsAtOnceAndWaitsEndOnTheFirstFramePastThem) {
    stepper.StartRoutine("Steps", stepper.Steps(1.6, 5));
    ASSERT_EQ(stepper.stepTimes, std::vector<double>{0.0});
    test.RunUntil(8.5);
    // 96 steps of 1/60 s are exactly 1.6 s on the game clock.
    EXPECT_EQ(stepper.stepTimes, (std::vector<double>{0.0, 1.6, 3.2, 4.8, 6.4, 8.0}));
}

TEST_F(RoutineTest, AZeroWaitAndAFrameWaitResumeInTheNextFrame) {
    stepper.StartRoutine("Steps", stepper.Steps(0.0, 1));
    stepper.StartRoutine("Frames", stepper.Frames());
    test.RunFrames(1);
    // Each routine notes one time at its start and one after its wait. Entries 0 and 1 are the
    // starts, 2 and 3 the resumptions.
    ASSERT_EQ(stepper.stepTimes.size(), 4u);
    EXPECT_DOUBLE_EQ(stepper.stepTimes[2], 1.0 / 60.0);
    EXPECT_DOUBLE_EQ(stepper.stepTimes[3], 1.0 / 60.0);
}

TEST_F(RoutineTest, StartAndStopByNameWithAnArgument) {
    EXPECT_TRUE(stepper.StartRoutine("Steps", engine::RoutineArgument(0.5f)));
    EXPECT_TRUE(stepper.IsRoutineRunning("Steps"));
    test.RunUntil(0.5);
    stepper.StopRoutine("Steps");
    EXPECT_FALSE(stepper.IsRoutineRunning("Steps"));
    test.RunUntil(3.0);
    // The step at 0.5 s ran before the stop; the ones due at 1.0 and 1.5 s never come.
    EXPECT_EQ(stepper.stepTimes, (std::vector<double>{0.0, 0.5}));
}

TEST_F(RoutineTest, UnknownNamesAndInactiveObjectsAreRefusedWithALogLine) {
    EXPECT_FALSE(stepper.StartRoutine("NoSuchRoutine"));
    EXPECT_TRUE(test.GetLog().Contains("Routine \"NoSuchRoutine\" is unknown on the object \"Stepper\""));
    stepper.Object().SetActive(false);
    EXPECT_FALSE(stepper.StartRoutine("Steps", engine::RoutineArgument(1.0f)));
    EXPECT_TRUE(test.GetLog().Contains("Routine \"Steps\" cannot start: the object \"Stepper\" is inactive"));
}

TEST_F(RoutineTest, DeactivatingTheObjectEndsItsRoutinesButDisablingTheComponentDoesNot) {
    stepper.StartRoutine("Steps", stepper.Steps(1.0, 3));
    stepper.SetEnabled(false);
    test.RunUntil(1.0);
    EXPECT_EQ(stepper.stepTimes.size(), 2u);
    stepper.Object().SetActive(false);
    stepper.Object().SetActive(true);
    test.RunUntil(5.0);
    // Still the entries from 0 and 1 s: switching the object on again does not revive the routine.
    EXPECT_EQ(stepper.stepTimes.size(), 2u);
    EXPECT_EQ(test.world.Routines().RunningCount(), 0u);
}

}  // namespace

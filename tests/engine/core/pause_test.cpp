#include <gtest/gtest.h>

#include <vector>

#include "support/test_world.h"

namespace {

// Counts its frame steps; optionally one that runs while the world is paused.
class Counter : public engine::ComponentOf<Counter> {
public:
    int frames = 0;
    bool whilePaused = false;
    // Whether every frame step it had was inside a frame (World::InFrame).
    bool alwaysInFrame = true;
    bool RunsWhilePaused() const override { return whilePaused; }

protected:
    void OnFrame() override {
        ++frames;
        alwaysInFrame = alwaysInFrame && GetWorld().InFrame();
    }
};

class Waiter : public engine::ComponentOf<Waiter> {
public:
    std::vector<double> resumedAt;
    engine::Routine Wait() {
        co_await engine::WaitSeconds{0.5};
        resumedAt.push_back(GetWorld().Time());
    }
};

// While paused the clock, the routines and the ordinary frame steps stand still; the components
// that run while paused go on; resuming goes on one step later, with no jump.
TEST(PauseTest, OnlyWhatRunsWhilePausedStepsAndTheClockGoesOnWhereItStopped) {
    testing_support::TestWorld test;
    auto& ordinary = test.world.CreateObject("Ordinary").AddComponent<Counter>();
    auto& interface = test.world.CreateObject("Interface").AddComponent<Counter>();
    interface.whilePaused = true;
    auto& waiter = test.world.CreateObject("Waiter").AddComponent<Waiter>();
    std::vector<bool> told;
    test.world.PauseChanged.Subscribe([&told](bool paused) { told.push_back(paused); });
    test.RunFrames(10);
    waiter.StartRoutine("Wait", waiter.Wait());

    test.world.SetPaused(true);
    test.world.SetPaused(true);
    const double pausedAt = test.Time();
    const int ordinaryFrames = ordinary.frames, interfaceFrames = interface.frames;
    test.RunFrames(600);
    EXPECT_EQ(test.Time(), pausedAt);
    EXPECT_EQ(ordinary.frames, ordinaryFrames);
    EXPECT_EQ(interface.frames, interfaceFrames + 600);
    EXPECT_TRUE(waiter.resumedAt.empty());

    test.world.SetPaused(false);
    test.RunFrames(1);
    EXPECT_NEAR(test.Time(), pausedAt + 1.0 / 60.0, 1e-9);
    EXPECT_EQ(ordinary.frames, ordinaryFrames + 1);
    test.RunFor(0.5);
    ASSERT_EQ(waiter.resumedAt.size(), 1u);
    EXPECT_NEAR(waiter.resumedAt[0], pausedAt + 0.5, 1.0 / 60.0 + 1e-9);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    // Between frames the world is not in one: a pause set there came from outside the game.
    EXPECT_FALSE(test.world.InFrame());
    EXPECT_TRUE(ordinary.alwaysInFrame);
    EXPECT_TRUE(interface.alwaysInFrame);
}

}  // namespace

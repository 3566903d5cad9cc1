#include "engine/core/routine_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Routine;
using engine::RoutineRunner;
using engine::WaitFrame;
using engine::WaitSeconds;

Routine Frames(std::vector<std::string>& log, std::string name, int count) {
    for (int step = 0; step < count; ++step) {
        log.push_back(name + std::to_string(step));
        co_await WaitFrame{};
    }
    log.push_back(name + " done");
}

Routine Pause(std::vector<std::string>& log, double seconds) {
    log.push_back("waiting");
    co_await WaitSeconds{seconds};
    log.push_back("waited");
}

TEST(RoutineRunnerTest, ResumesEachRoutineOncePerTurnInStartOrder) {
    std::vector<std::string> log;
    RoutineRunner runner;
    runner.Start("a", Frames(log, "a", 2));
    runner.Start("b", Frames(log, "b", 1));
    // The first step runs at once; a frame's wait ends at the next turn, never within the same one.
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0"}));
    EXPECT_EQ(runner.SecondsToNextTurn(), 0.0);
    runner.Turn(0.0);
    runner.Turn(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0", "a1", "b done", "a done"}));
    EXPECT_TRUE(runner.Idle());
    EXPECT_FALSE(runner.SecondsToNextTurn().has_value());
}

TEST(RoutineRunnerTest, WaitsForItsOwnClockAndSaysHowLong) {
    std::vector<std::string> log;
    RoutineRunner runner;
    runner.Turn(10.0);
    runner.Start("pause", Pause(log, 0.5));
    ASSERT_TRUE(runner.SecondsToNextTurn().has_value());
    EXPECT_NEAR(*runner.SecondsToNextTurn(), 0.5, 1e-6);
    runner.Turn(10.3);
    EXPECT_NEAR(*runner.SecondsToNextTurn(), 0.2, 1e-6);
    EXPECT_TRUE(runner.IsRunning("pause"));
    runner.Turn(10.5);
    EXPECT_EQ(log, (std::vector<std::string>{"waiting", "waited"}));
    EXPECT_FALSE(runner.IsRunning("pause"));
}

// A routine that starts another under a running one's name replaces it; the replaced one is
// never resumed again, even when it was due in the same turn.
Routine Replacer(RoutineRunner& runner, std::vector<std::string>& log) {
    co_await WaitFrame{};
    runner.Start("worker", Frames(log, "new", 1));
}

TEST(RoutineRunnerTest, StartingUnderARunningNameEndsTheOldOne) {
    std::vector<std::string> log;
    RoutineRunner runner;
    runner.Start("replacer", Replacer(runner, log));
    runner.Start("worker", Frames(log, "old", 5));
    runner.Turn(0.0);
    runner.Turn(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"old0", "new0", "new done"}));
    runner.Stop("worker");
    EXPECT_TRUE(runner.Idle());
}

}  // namespace

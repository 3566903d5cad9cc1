#include "engine/core/frame_pacer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/frame_length_rule.h"
#include "engine/core/world.h"

namespace {

using engine::Clock;
using engine::FrameLengthRule;

// Real frame clocks as browsers and windows give them: every length the pacer steps by is one the
// leaderboard accepts, and the steps with the time still carried add up to the real time.
TEST(FramePacerTest, EveryStepIsADisplayFrameAndTheTimeAddsUp) {
    struct Case {
        std::string name;
        std::vector<double> milliseconds;
    };
    const std::vector<Case> cases = {
        {"steady 60 Hz", {16.667, 16.667, 16.667, 16.667}},
        {"late callbacks in pairs", {16.7, 31.8, 1.6, 16.6, 30.1, 0.4, 17.0}},
        {"a window without vertical sync", std::vector<double>(40, 0.3)},
        {"a clock that reads the same twice and goes back", {16.0, 0.0, 0.0, -3.0, 1.99, 0.02, 16.0}},
        {"a 240 Hz display", std::vector<double>(12, 1000.0 / 240)},
    };
    for (const Case& entry : cases) {
        engine::FramePacer pacer;
        std::int64_t real = 0, stepped = 0;
        for (double milliseconds : entry.milliseconds) {
            if (milliseconds > 0) real += Clock::SecondsToTicks(milliseconds / 1000);
            if (const std::optional<std::int64_t> ticks = pacer.Take(milliseconds / 1000)) {
                EXPECT_TRUE(FrameLengthRule::Allows(*ticks)) << entry.name << ": a step of " << *ticks << " ticks";
                stepped += *ticks;
            }
            EXPECT_LT(pacer.CarriedTicks(), FrameLengthRule::ShortestTicks) << entry.name;
        }
        EXPECT_EQ(stepped + pacer.CarriedTicks(), real) << entry.name << ": time lost or made up";
    }
}

TEST(FramePacerTest, ALongStallIsClampedToTheLongestFrameAndCarriesNothing) {
    engine::FramePacer pacer;
    EXPECT_FALSE(pacer.Take(0.001));
    EXPECT_EQ(pacer.Take(45.0), FrameLengthRule::LongestTicks);
    EXPECT_EQ(pacer.CarriedTicks(), 0);
    EXPECT_EQ(pacer.Take(1e300), FrameLengthRule::LongestTicks) << "no real time overflows the ticks";
}

// A stretch too short for a frame runs nothing: the press made meanwhile waits for the frame
// that runs, and the clock moves only by whole display frames.
TEST(FramePacerTest, AWorldRunsNoFrameShorterThanTheRuleAndKeepsItsPresses) {
    engine::World world{{.logEcho = engine::Log::Echo::Silent}};
    ASSERT_TRUE(world.RunFrame(1.0 / 60));
    world.Input().QueuePress(100, 100);
    EXPECT_FALSE(world.RunFrame(0.0012));
    EXPECT_FALSE(world.Input().PressedThisFrame());
    EXPECT_EQ(world.GetClock().FrameIndex(), 1u);
    ASSERT_TRUE(world.RunFrame(0.0012));
    EXPECT_TRUE(world.Input().PressedThisFrame()) << "the press reaches the frame that runs";
    EXPECT_EQ(world.GetClock().FrameTicks(), Clock::SecondsToTicks(0.0024));
}

}  // namespace

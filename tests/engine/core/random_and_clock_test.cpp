/*
 * Checks that the random source repeats itself for a seed and keeps to its ranges, and that the
 * game clock counts frames without drift and limits odd frame lengths.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/random.h"

namespace {

TEST(RandomTest, SameSeedSameNumbersAndRangesHoldTheirEnds) {
    engine::Random first(42);
    engine::Random second(42);
    std::set<int> seen;
    bool sawMinimumFloat = false;
    // Both sources must make the same draws in the same order, since each draw moves the source
    // on.
    for (int draw = 0; draw < 20000; ++draw) {
        const int whole = first.Range(100, 104);
        EXPECT_EQ(whole, second.Range(100, 104));
        ASSERT_GE(whole, 100);
        ASSERT_LT(whole, 104) << "the maximum of a whole-number range is excluded";
        seen.insert(whole);
        const float fraction = first.Range(0.95f, 1.05f);
        EXPECT_EQ(fraction, second.Range(0.95f, 1.05f));
        ASSERT_GE(fraction, 0.95f);
        ASSERT_LE(fraction, 1.05f);
        // The lowest hundredth of the range: of 20000 even draws about 200 should fall there.
        sawMinimumFloat |= fraction < 0.951f;
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_TRUE(sawMinimumFloat);
    EXPECT_EQ(first.Range(5, 5), 5) << "an empty range gives its minimum";
    engine::Random other(43);
    EXPECT_NE(engine::Random(42).NextBits(), other.NextBits());
}

TEST(ClockTest, FixedStepsAddUpExactlyAndLongFramesAreClamped) {
    engine::Clock clock;
    for (int frame = 0; frame < 96; ++frame) clock.Advance(1.0 / 60.0);
    EXPECT_EQ(clock.NowTicks(), engine::Clock::SecondsToTicks(1.6));
    EXPECT_EQ(clock.Now(), 1.6);
    clock.Advance(30.0);
    EXPECT_FLOAT_EQ(clock.FrameTime(), 1.0f / 3.0f);
    clock.Advance(-1.0);
    EXPECT_EQ(clock.FrameTime(), 0.0f);
    // 96 steps, the clamped one and the negative one: a frame counts even when it adds no time.
    EXPECT_EQ(clock.FrameIndex(), 98u);
}

}  // namespace

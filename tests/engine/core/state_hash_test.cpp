#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/input/reference_units.h"
#include "support/test_world.h"

namespace {

// Two worlds made and run alike hash alike; the last bit of one position, one draw of the random
// source or one tick of the clock tells them apart, and a tool's object changes nothing.
TEST(StateHash, FollowsTheSimulationToTheLastBitAndLeavesToolsOut) {
    auto make = [](testing_support::TestWorld& test) {
        test.world.CreateObject("Shark").SetLocalPosition({1.5f, -2.25f, 0});
        test.world.CreateObject("Camera").SetLocalPosition({0, 0, -10});
    };
    testing_support::TestWorld first, second;
    make(first);
    make(second);
    first.RunFrames(3);
    second.RunFrames(3);
    ASSERT_EQ(first.world.StateHash(), second.world.StateHash());

    engine::SceneObject& tool = second.world.CreateObject("Autoplay");
    tool.KeepAcrossScenes();
    tool.ExcludeFromStateHash();
    tool.SetLocalPosition({9, 9, 9});
    EXPECT_EQ(first.world.StateHash(), second.world.StateHash());

    engine::SceneObject& shark = *second.world.FindObject("Shark");
    const std::uint64_t before = second.world.StateHash();
    shark.SetLocalPosition({std::nextafter(1.5f, 2.0f), -2.25f, 0});
    EXPECT_NE(second.world.StateHash(), before);
    shark.SetLocalPosition({1.5f, -2.25f, 0});
    EXPECT_EQ(second.world.StateHash(), before);
    second.world.GetRandom().NextBits();
    EXPECT_NE(second.world.StateHash(), before);
    first.world.RunFrameTicks(1);
    EXPECT_NE(first.world.StateHash(), second.world.StateHash());
}

// A press is felt on the grid of recorded presses: an eighth of a reference unit.
TEST(StateHash, PressesAreFeltOnTheGridOfRecordedPresses) {
    testing_support::TestWorld test;
    test.world.SetScreenSize(720, 1560);  // scale 2/3: an eighth of a unit is 1/12 pixel
    const float scale = engine::ReferenceUnits::Scale(720, 1560);
    test.TapScreen(100.04f, 333.3f);
    test.RunFrames(1);
    ASSERT_TRUE(test.world.Input().PressedThisFrame());
    const engine::Vector3 felt = test.world.Input().Position();
    const std::int32_t x = engine::ReferenceUnits::ToSteps(felt.x, scale), y = engine::ReferenceUnits::ToSteps(felt.y, scale);
    EXPECT_EQ(x, 1200);
    EXPECT_EQ(y, 4000);
    EXPECT_EQ(engine::ReferenceUnits::ToPixels(x, scale), felt.x);
    EXPECT_EQ(engine::ReferenceUnits::ToPixels(y, scale), felt.y);
    // A paused frame's presses (Resume, Menu) are recorded too, on the same grid.
    test.world.SetPaused(true);
    test.TapScreen(100.04f, 333.3f);
    test.RunFrames(1);
    EXPECT_EQ(test.world.Input().Position(), felt);
    test.world.SetPaused(false);
    // Whole pixels on the reference screen stay where they are.
    test.world.SetScreenSize(1080, 1920);
    test.TapScreen(517, 1201);
    test.RunFrames(1);
    EXPECT_EQ(test.world.Input().Position(), (engine::Vector3{517, 1201, 0}));
}

}  // namespace

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace {

TEST(CameraTest, ScreenPointsMapToThePlayPlaneAndBack) {
    testing_support::TestWorld test;
    engine::Camera& camera = test.AddMainCamera();
    ASSERT_EQ(test.world.MainCamera(), &camera);
    // Portrait 1080 × 1920: 10 world units tall, 5.625 wide.
    const engine::Vector3 corner = camera.ScreenToWorldPoint({0, 0, 10});
    EXPECT_NEAR(corner.x, -2.8125f, 1e-5f);
    EXPECT_NEAR(corner.y, -5.0f, 1e-5f);
    EXPECT_NEAR(corner.z, 0.0f, 1e-5f);
    const engine::Vector3 centre = camera.ScreenToWorldPoint({540, 960, 10});
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
    const engine::Vector3 back = camera.WorldToScreenPoint({1, 2, 0});
    const engine::Vector3 again = camera.ScreenToWorldPoint(back);
    EXPECT_NEAR(again.x, 1.0f, 1e-4f);
    EXPECT_NEAR(again.y, 2.0f, 1e-4f);
    camera.SetEnabled(false);
    EXPECT_EQ(test.world.MainCamera(), nullptr);
}

TEST(PointerInputTest, PressesAreFeltOnePerFrameAtTheirPoints) {
    testing_support::TestWorld test;
    test.TapScreen(10, 20);
    test.TapScreen(30, 40);
    test.RunFrames(1);
    EXPECT_TRUE(test.world.Input().PressedThisFrame());
    EXPECT_EQ(test.world.Input().Position(), (engine::Vector3{10, 20, 0}));
    test.RunFrames(1);
    EXPECT_EQ(test.world.Input().Position(), (engine::Vector3{30, 40, 0}));
    test.RunFrames(1);
    EXPECT_FALSE(test.world.Input().PressedThisFrame());
}

}  // namespace

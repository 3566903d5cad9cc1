/*
 * Checks the camera's mapping between screen and world, then how pointer presses are queued and
 * handed out frame by frame. Presses wait in a queue until a frame begins; that frame takes a
 * limited share in order of arrival, and they are gone from the list in the next one.
 */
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
    // The point goes back in unchanged, so its z must hold the depth that the reverse mapping
    // needs.
    const engine::Vector3 again = camera.ScreenToWorldPoint(back);
    EXPECT_NEAR(again.x, 1.0f, 1e-4f);
    EXPECT_NEAR(again.y, 2.0f, 1e-4f);
    camera.SetEnabled(false);
    EXPECT_EQ(test.world.MainCamera(), nullptr);
}

TEST(PointerInputTest, EveryPressSinceTheLastFrameIsFeltInTheNextFrameInOrder) {
    testing_support::TestWorld test;
    test.TapScreen(10, 20);
    test.TapScreen(30, 40);
    test.RunFrames(1);
    const engine::PointerInput& input = test.world.Input();
    ASSERT_EQ(input.Presses().size(), 2u);
    EXPECT_EQ(input.Presses()[0], (engine::Vector3{10, 20, 0}));
    EXPECT_EQ(input.Presses()[1], (engine::Vector3{30, 40, 0}));
    // The primary pointer is the first press of the frame.
    EXPECT_TRUE(input.PressedThisFrame());
    EXPECT_EQ(input.Position(), (engine::Vector3{10, 20, 0}));
    test.RunFrames(1);
    EXPECT_FALSE(input.PressedThisFrame());
    EXPECT_TRUE(input.Presses().empty());
    // The position outlives the press: a frame without input keeps the last one.
    EXPECT_EQ(input.Position(), (engine::Vector3{10, 20, 0}));
    test.world.Input().MoveTo(5, 6);
    test.RunFrames(1);
    EXPECT_EQ(input.Position(), (engine::Vector3{5, 6, 0}));
}

// More fingers than a frame takes carry over; more than the queue holds are dropped and counted.
TEST(PointerInputTest, PressesBeyondAFramesShareWaitAndBeyondTheQueueAreDropped) {
    engine::PointerInput input;
    const std::size_t sent = engine::PointerInput::MaxQueuedPresses + 3;
    // Each press carries its number as x, so order and loss can both be read from the values.
    for (std::size_t press = 0; press < sent; ++press) input.QueuePress(static_cast<float>(press), 0);
    EXPECT_EQ(input.DroppedPresses(), 3u);
    std::size_t felt = 0;
    // Five frames have to be enough to empty a full queue, or the count after the loop falls
    // short.
    for (int frame = 0; frame < 5; ++frame) {
        input.BeginFrame();
        ASSERT_LE(input.Presses().size(), engine::PointerInput::MaxPressesPerFrame);
        // The counter is both the x expected next and the number of presses felt so far.
        for (const engine::Vector3 press : input.Presses()) EXPECT_EQ(press.x, static_cast<float>(felt++));
    }
    EXPECT_EQ(felt, engine::PointerInput::MaxQueuedPresses);
    // The ring wraps: presses queued after it emptied come out in order too.
    input.QueuePress(100, 0);
    input.QueuePress(101, 0);
    input.BeginFrame();
    ASSERT_EQ(input.Presses().size(), 2u);
    EXPECT_EQ(input.Presses()[1].x, 101);
}

}  // namespace

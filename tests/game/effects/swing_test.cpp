/*
 * Checks that a swing component turns its object between 0 and 10 degrees about z, in the
 * direction chosen by two flags that the tests read and set directly. The fixture puts the
 * component on a fresh object, and the tests advance it by whole frames.
 */
#include "game/effects/swing.h"

#include <gtest/gtest.h>

#include "engine/math/quaternion.h"
#include "tests/support/test_world.h"

namespace {

float AngleFrom(const engine::SceneObject& object, engine::Vector3 degrees) {
    return engine::Quaternion::Angle(object.Rotation(), engine::Quaternion::FromEuler(degrees));
}

struct SwingTest : ::testing::Test {
    SwingTest() {
        object = &test.world.CreateObject("Sign");
        swing = &object->AddComponent<game::Swing>();
    }
    // A frame lasts 0.25 s, so four frames make one full swing and each turns the object by 2.5
    // degrees.
    testing_support::TestWorld test{1, 0.25};
    engine::SceneObject* object;
    game::Swing* swing;
};

TEST_F(SwingTest, SwingsToTheEndInOneSecondAndBackInTheNext) {
    test.RunFrames(2);
    EXPECT_NEAR(AngleFrom(*object, {0, 0, 5}), 0, 0.05);
    test.RunFrames(2);
    // The clamp lands the swing exactly on its end, then it turns round.
    EXPECT_NEAR(AngleFrom(*object, {0, 0, 10}), 0, 1e-3);
    EXPECT_FALSE(swing->goingUp);
    EXPECT_TRUE(swing->goingDown);
    EXPECT_EQ(swing->t, 0);
    test.RunFrames(1);
    EXPECT_NEAR(AngleFrom(*object, {0, 0, 7.5f}), 0, 0.05);
    test.RunFrames(3);
    EXPECT_NEAR(AngleFrom(*object, {0, 0, 0}), 0, 1e-3);
    EXPECT_TRUE(swing->goingUp);
}

TEST_F(SwingTest, DirectionFlagsChooseTheSwing) {
    swing->goingUp = false;
    swing->goingDown = false;
    test.RunFrames(4);
    EXPECT_EQ(object->Rotation(), engine::Quaternion::Identity());

    swing->goingDown = true;
    swing->t = 0;
    // The downward swing starts from 10 degrees, not from where the object stands, so one frame
    // takes it from 0 to 7.5.
    test.RunFrames(1);
    EXPECT_NEAR(AngleFrom(*object, {0, 0, 7.5f}), 0, 0.05);
}

}  // namespace

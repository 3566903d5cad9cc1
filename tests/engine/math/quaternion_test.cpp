/*
 * Checks rotations by what they do to axis vectors and by the angle between them, not by comparing
 * the four components, since a quaternion and its negation are the same rotation.
 */
#include <gtest/gtest.h>

#include "engine/math/quaternion.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(QuaternionTest, EulerAnglesRoundTripAndTurnVectors) {
    ExpectNear(Quaternion::FromEuler({0, 180, 0}) * Vector3::Left(), Vector3::Right());
    ExpectNear(Quaternion::FromEuler({0, 0, 90}) * Vector3::Right(), Vector3::Up());
    // Angles are compared as plain numbers, so 315 has to come back as 315 and not as the equal
    // turn -45. The looser tolerance is in degrees.
    for (Vector3 angles : {Vector3{0, 180, 0}, Vector3{10, 20, 30}, Vector3{0, 0, 315}, Vector3{350, 45, 5}})
        ExpectNear(Quaternion::FromEuler(angles).EulerAngles(), angles, 1e-2f);
}

TEST(QuaternionTest, LookRotationPointsTheForwardAxis) {
    // The direction is not of unit length; the forward axis must land on its normalized form,
    // about (0.707, 0.707, 0).
    const Quaternion look = Quaternion::LookRotation({1, 1, 0}, Vector3::Forward());
    ExpectNear(look * Vector3::Forward(), Vector3{1, 1, 0}.Normalized());
    ExpectNear(Quaternion::LookRotation(Vector3::Forward()) * Vector3::Up(), Vector3::Up());
}

TEST(QuaternionTest, SlerpAndNlerpMoveAlongTheShorterArc) {
    const Quaternion from = Quaternion::Identity();
    const Quaternion to = Quaternion::FromEuler({0, 0, 90});
    // 0.035 of a 90 degree turn is 3.15 degrees.
    EXPECT_NEAR(Quaternion::Angle(from, Quaternion::Slerp(from, to, 0.035f)), 3.15f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(from, Quaternion::Slerp(from, to, 0.5f)), 45.0f, 1e-3f);
    // Halfway the two methods agree by symmetry; at other fractions their angles can differ.
    EXPECT_NEAR(Quaternion::Angle(from, Quaternion::Nlerp(from, to, 0.5f)), 45.0f, 1e-3f);
    // The same rotation written with all signs flipped is no turn at all.
    const Quaternion flipped{-to.x, -to.y, -to.z, -to.w};
    EXPECT_NEAR(Quaternion::Angle(to, Quaternion::Slerp(to, flipped, 0.5f)), 0.0f, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(from, Quaternion::Slerp(from, to, 2.0f)), 90.0f, 1e-3f) << "t is clamped";
}

}  // namespace

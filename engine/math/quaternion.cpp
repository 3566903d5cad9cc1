/*
 * Builds rotations from an axis and angle, Euler angles or a look direction, blends them and
 * applies them to vectors. FromEuler multiplies three AngleAxis turns and EulerAngles takes the
 * product apart again. Slerp hands nearly equal inputs to Nlerp, and both finish with Normalized
 * so that rounding does not build up. Trigonometry goes through engine::math instead of <cmath>,
 * so that builds agree to the last bit.
 */
#include "engine/math/quaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/math/math_functions.h"

namespace engine {
namespace {

constexpr float degreesToRadians = std::numbers::pi_v<float> / 180.0f;
constexpr float radiansToDegrees = 180.0f / std::numbers::pi_v<float>;

float WrapDegrees(float degrees) {
    float wrapped = math::Fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    // Values a hair below 360 come from rounding; they mean 0.
    if (wrapped >= 359.9999f) wrapped = 0;
    return wrapped;
}

}  // namespace

// A quaternion stores half the turn: 180 degrees about up gives a half angle of 90 and so about
// (0, 1, 0, 0). The axis may have any length that Normalized can scale to 1.
Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 unit = axis.Normalized();
    const float half = degrees * degreesToRadians * 0.5f;
    const float sine = math::Sin(half);
    return {unit.x * sine, unit.y * sine, unit.z * sine, math::Cos(half)};
}

Quaternion Quaternion::FromEuler(Vector3 degrees) {
    // Applied z first, then x, then y: q = qy * qx * qz.
    return AngleAxis(degrees.y, Vector3::Up()) * AngleAxis(degrees.x, Vector3::Right()) *
           AngleAxis(degrees.z, Vector3::Forward());
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of FromEuler for the rotation matrix of q = qy * qx * qz.
    const float sinX = std::clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
    // For (0, 1, 0, 0), sinX is 0, y is the arc tangent of 0 over -1, which is 180, and z is 0, so
    // the result is (0, 180, 0).
    float angleX;
    float angleY;
    float angleZ;
    // Past 0.9999, about 0.8 degrees from straight up or down, y and z turn about nearly the same
    // axis and their separate formulas lose meaning.
    if (std::abs(sinX) > 0.9999f) {
        // Gimbal lock: fold the whole turn about the view axis into y.
        angleX = std::copysign(90.0f, sinX);
        angleY = math::Atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * radiansToDegrees;
        angleZ = 0;
    } else {
        angleX = math::Asin(sinX) * radiansToDegrees;
        angleY = math::Atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * radiansToDegrees;
        angleZ = math::Atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * radiansToDegrees;
    }
    return {WrapDegrees(angleX), WrapDegrees(angleY), WrapDegrees(angleZ)};
}

// Builds the right, up and forward axes by cross products and reads the quaternion off them. A
// zero `forward` gives no direction, so the result is the identity.
Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.Normalized();
    if (f.SquaredLength() == 0) return Identity();
    Vector3 r = Vector3::Cross(up, f);
    if (r.SquaredLength() < 1e-12f) {
        // Looking straight along `up`: any right axis will do; pick a stable one.
        r = Vector3::Cross(std::abs(f.x) < 0.9f ? Vector3::Right() : Vector3::Forward(), f);
    }
    r = r.Normalized();
    // No normalising is needed here, as f and r are perpendicular unit vectors.
    const Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix with columns r, u, f converted to a quaternion.
    const float trace = r.x + u.y + f.z;
    Quaternion q;
    // Each branch divides by four times one component, chosen large enough to keep s away from
    // zero. Looking along +x gives trace 1, s about 2.83 and q about (0, 0.71, 0, 0.71), a quarter
    // turn about up.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (r.x > u.y && r.x > f.z) {
        const float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (u.y > f.z) {
        const float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        const float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    return q.Normalized();
}

// Expects unit quaternions, because their dot product is taken as the cosine of the angle between
// them.
Quaternion Quaternion::Slerp(Quaternion from, Quaternion to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float cosine = Dot(from, to);
    // q and -q are the same rotation, so negating one end picks the shorter arc.
    if (cosine < 0) {
        to = {-to.x, -to.y, -to.z, -to.w};
        cosine = -cosine;
    }
    // Close to 1 the sine below nears zero and the division loses precision; over so small an arc
    // the linear blend is almost the same.
    if (cosine > 0.9995f) return Nlerp(from, to, t);
    const float angle = math::Acos(cosine);
    const float sine = math::Sin(angle);
    const float a = math::Sin((1 - t) * angle) / sine;
    const float b = math::Sin(t * angle) / sine;
    return Quaternion{a * from.x + b * to.x, a * from.y + b * to.y, a * from.z + b * to.z, a * from.w + b * to.w}
        .Normalized();
}

// Cheaper than Slerp, but the turning speed varies a little with t. It checks the sign itself
// because it is also called directly.
Quaternion Quaternion::Nlerp(Quaternion from, Quaternion to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (Dot(from, to) < 0) to = {-to.x, -to.y, -to.z, -to.w};
    return Quaternion{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t,
                      from.w + (to.w - from.w) * t}
        .Normalized();
}

// The absolute value makes q and -q count as equal, so the result lies in 0 to 180. The cap at 1
// keeps rounding from taking Acos out of its domain.
float Quaternion::Angle(Quaternion a, Quaternion b) {
    const float cosine = std::min(std::abs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    return 2.0f * math::Acos(cosine) * radiansToDegrees;
}

Quaternion Quaternion::Normalized() const {
    const float length = std::sqrt(x * x + y * y + z * z + w * w);
    if (length < 1e-12f) return Identity();
    return {x / length, y / length, z / length, w / length};
}

// The product applies `o` first and this rotation second, so the order of the operands matters.
Quaternion Quaternion::operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Needs a unit quaternion; another length would distort the vector as well as turn it. A quarter
// turn about up takes (0, 0, 1) to (1, 0, 0).
Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(q×v) + 2q×(q×v), with q the vector part.
    const Vector3 q{x, y, z};
    const Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}

}  // namespace engine

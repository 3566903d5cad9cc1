/*
 * Provides the plain value types for positions, directions and scales. The operators return new
 * values, and the compound assignments are built on them, so each formula stands in one place.
 * Functions that need a square root are not constexpr; the rest of Vector3 is.
 */
#pragma once

#include <cmath>

namespace engine {

// A point or direction in world space. Float precision, like the positions the game stores.
struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vector3() = default;
    // z may be left out, which suits positions in the plane.
    constexpr Vector3(float xValue, float yValue, float zValue = 0) : x(xValue), y(yValue), z(zValue) {}

    constexpr Vector3 operator+(Vector3 other) const { return {x + other.x, y + other.y, z + other.z}; }
    constexpr Vector3 operator-(Vector3 other) const { return {x - other.x, y - other.y, z - other.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float factor) const { return {x * factor, y * factor, z * factor}; }
    constexpr Vector3 operator/(float divisor) const { return {x / divisor, y / divisor, z / divisor}; }
    constexpr Vector3& operator+=(Vector3 other) { return *this = *this + other; }
    constexpr Vector3& operator-=(Vector3 other) { return *this = *this - other; }
    constexpr Vector3& operator*=(float factor) { return *this = *this * factor; }
    // Compares components exactly, with no tolerance, so results that differ by rounding are
    // unequal.
    constexpr bool operator==(const Vector3&) const = default;

    // Component-wise product, for scales.
    constexpr Vector3 Scaled(Vector3 other) const { return {x * other.x, y * other.y, z * other.z}; }

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // Saves the square root when lengths are compared; the limit must then be squared too.
    constexpr float SquaredLength() const { return x * x + y * y + z * z; }
    // (3, 0, 4) has length 5 and gives (0.6, 0, 0.8). A vector too short to have a usable
    // direction gives zero instead of a division by almost nothing, and callers such as
    // LookRotation test for that.
    Vector3 Normalized() const {
        const float length = Length();
        return length > 1e-12f ? *this / length : Vector3{};
    }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order sets the sign: up × forward is right, forward × up is left. Parallel inputs give
    // zero.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
};

inline constexpr Vector3 operator*(float factor, Vector3 vector) { return vector * factor; }

struct Vector2 {
    float x = 0;
    float y = 0;
    constexpr bool operator==(const Vector2&) const = default;
};

}  // namespace engine

/*
 * Decides whether two world-space shapes overlap, for spheres and rotated boxes in each pairing.
 * Shapes that just touch count as overlapping. Boxes need unit rotations and half extents that are
 * not negative.
 */
#include "engine/physics/shape_tests.h"

#include <algorithm>
#include <cmath>

namespace engine::shapes {

bool SphereSphere(Collider::WorldSphere a, Collider::WorldSphere b) {
    // Squares are compared to avoid a root: radii 1 and 2 with centres 3 apart give 9 <= 9, a
    // touch.
    const float reach = a.radius + b.radius;
    return (a.center - b.center).SquaredLength() <= reach * reach;
}

bool SphereBox(Collider::WorldSphere sphere, const Collider::WorldBox& box) {
    // Undoing the box's rotation lets the box be treated as axis-aligned around the origin.
    const Vector3 local = box.rotation.Inverse() * (sphere.center - box.center);
    // A centre inside the box is its own closest point, so the distance is 0 and the shapes
    // overlap.
    const Vector3 closest{std::clamp(local.x, -box.halfExtents.x, box.halfExtents.x),
                          std::clamp(local.y, -box.halfExtents.y, box.halfExtents.y),
                          std::clamp(local.z, -box.halfExtents.z, box.halfExtents.z)};
    return (local - closest).SquaredLength() <= sphere.radius * sphere.radius;
}

bool BoxBox(const Collider::WorldBox& a, const Collider::WorldBox& b) {
    // Separating axis test over the face normals of both boxes and their cross products.
    const Vector3 axesA[3] = {a.rotation * Vector3::Right(), a.rotation * Vector3::Up(), a.rotation * Vector3::Forward()};
    const Vector3 axesB[3] = {b.rotation * Vector3::Right(), b.rotation * Vector3::Up(), b.rotation * Vector3::Forward()};
    const float extentsA[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
    const float extentsB[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};
    const Vector3 between = b.center - a.center;
    auto separates = [&](Vector3 axis) {
        // Parallel edges have a cross product near zero, which is no usable direction; the face
        // normals cover that case.
        if (axis.SquaredLength() < 1e-10f) return false;
        float radiusA = 0;
        float radiusB = 0;
        for (int index = 0; index < 3; ++index) {
            radiusA += extentsA[index] * std::abs(Vector3::Dot(axesA[index], axis));
            radiusB += extentsB[index] * std::abs(Vector3::Dot(axesB[index], axis));
        }
        // The axis need not have unit length, since it scales both sides alike. Unit cubes 1.2
        // apart along x give 1.2 > 0.5 + 0.5, a gap.
        return std::abs(Vector3::Dot(between, axis)) > radiusA + radiusB;
    };
    for (const Vector3& axis : axesA)
        if (separates(axis)) return false;
    for (const Vector3& axis : axesB)
        if (separates(axis)) return false;
    for (const Vector3& first : axesA)
        for (const Vector3& second : axesB)
            if (separates(Vector3::Cross(first, second))) return false;
    // Convex boxes with no gap on these 15 axes must overlap.
    return true;
}

}  // namespace engine::shapes

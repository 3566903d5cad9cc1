/*
 * Turns sphere and box colliders into world-space shapes and passes those to the pair tests. Shape
 * reads the object's transform on every call, while Overlap works on shapes computed beforehand.
 * Enabling and disabling a collider enters it in the physics world and takes it out.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/shape_tests.h"
#include "engine/physics/sphere_collider.h"

namespace engine {

bool Collider::Overlap(const WorldShape& trigger, const WorldShape& other) {
    // As the overriders of Overlaps do: the other collider tests itself against the trigger's shape.
    if (trigger.isSphere)
        return other.isSphere ? shapes::SphereSphere(other.sphere, trigger.sphere) : shapes::SphereBox(trigger.sphere, other.box);
    return other.isSphere ? shapes::SphereBox(other.sphere, trigger.box) : shapes::BoxBox(other.box, trigger.box);
}

void Collider::OnEnabled() { GetWorld().Physics().Add(*this); }
void Collider::OnDisabled() { GetWorld().Physics().Remove(*this); }

// A sphere stays a sphere under uneven scale by taking the largest factor: radius 0.5 with scale
// (1, -3, 2) becomes 1.5.
Collider::WorldSphere SphereCollider::Shape() const {
    const Vector3 scale = Object().LossyScale();
    const float largest = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    return {Object().TransformPoint(center), radius * largest};
}

bool SphereCollider::OverlapsSphere(WorldSphere sphere) const { return shapes::SphereSphere(Shape(), sphere); }
bool SphereCollider::OverlapsBox(const WorldBox& box) const { return shapes::SphereBox(Shape(), box); }

// The absolute values keep half extents from going negative under a mirroring scale, as SphereBox
// clamps between minus and plus the extent. Size 2 with scale -3 gives 3.
Collider::WorldBox BoxCollider::Shape() const {
    const Vector3 scale = Object().LossyScale();
    const Vector3 half = size * 0.5f;
    return {Object().TransformPoint(center),
            {std::abs(half.x * scale.x), std::abs(half.y * scale.y), std::abs(half.z * scale.z)},
            Object().Rotation()};
}

bool BoxCollider::OverlapsSphere(WorldSphere sphere) const { return shapes::SphereBox(sphere, Shape()); }
bool BoxCollider::OverlapsBox(const WorldBox& box) const { return shapes::BoxBox(Shape(), box); }

}  // namespace engine

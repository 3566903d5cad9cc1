/*
 * Meets other colliders by double dispatch: Overlaps hands this sphere's world shape to the other
 * collider's OverlapsSphere, so neither has to ask for the other's type.
 */
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public ComponentOf<SphereCollider, Collider> {
public:
    float radius = 0.5f;

    WorldSphere Shape() const;
    bool OverlapsSphere(WorldSphere sphere) const override;
    bool Overlaps(const Collider& other) const override { return other.OverlapsSphere(Shape()); }
    bool OverlapsBox(const WorldBox& box) const override;
    WorldShape ShapeNow() const override { return {.isSphere = true, .sphere = Shape(), .box = {}}; }
};

}  // namespace engine

/*
 * A box-shaped collider that works out its world placement afresh whenever an overlap is tested.
 */
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public ComponentOf<BoxCollider, Collider> {
public:
    Vector3 size = Vector3::One();

    WorldBox Shape() const;
    bool OverlapsSphere(WorldSphere sphere) const override;
    // The other collider's type picks the test to run against this box.
    bool Overlaps(const Collider& other) const override { return other.OverlapsBox(Shape()); }
    bool OverlapsBox(const WorldBox& box) const override;
    WorldShape ShapeNow() const override { return {.isSphere = false, .sphere = {}, .box = Shape()}; }
};

}  // namespace engine

#pragma once

#include "engine/core/component.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

// A shape that the overlap query and the trigger contacts can find while it is enabled on an active
// object. A trigger collider reports the contacts it begins with other colliders to the components
// of both objects.
class Collider : public Component {
public:
    bool isTrigger = false;
    Vector3 center;

    struct WorldSphere {
        Vector3 center;
        float radius;
    };
    struct WorldBox {
        Vector3 center;
        Vector3 halfExtents;
        Quaternion rotation;
    };

    virtual bool OverlapsSphere(WorldSphere sphere) const = 0;
    virtual bool Overlaps(const Collider& other) const = 0;
    virtual bool OverlapsBox(const WorldBox& box) const = 0;

    // Where the collider lies in the world now, a sphere or a box, so that a frame that tests many
    // pairs works each collider's placement out once.
    struct WorldShape {
        bool isSphere = false;
        WorldSphere sphere{};
        WorldBox box{};
    };
    virtual WorldShape ShapeNow() const = 0;
    // The same test, with the same operands, as `trigger.Overlaps(other)` on the colliders whose
    // shapes these are.
    static bool Overlap(const WorldShape& trigger, const WorldShape& other);

protected:
    void OnEnabled() override;
    void OnDisabled() override;
};

}  // namespace engine

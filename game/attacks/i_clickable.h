#pragma once

#include "engine/math/vector3.h"

namespace engine {
class Collider;
}

namespace game {

// Something a tap (or a gun shot) can hit. The hit test finds it among the components of the
// objects whose colliders lie within reach.
class IClickable {
public:
    // How far from a press the clickable is hit. A shark is hit anywhere within the tap's reach
    // (a larger reach with Big Fists). The play field's buttons (the gun offer, the camera flash)
    // are hit only by a press on them: their slots never overlap, so neither do their hit areas,
    // at any reach and any screen shape, and one tap never takes the gun and fires a flash.
    enum class Reach { WithinTapReach, OnlyWhereItStands };

    virtual ~IClickable() = default;
    virtual void OnClicked() = 0;
    virtual Reach HitReach() const { return Reach::WithinTapReach; }
};

// Whether a press at `point` reaches a collider that the reach query found around it, given the
// collider's clickable (none for a collider that is not clickable, which is always reached). One
// that is not reached counts as not found at all.
bool PressReaches(const engine::Collider& collider, const IClickable* clickable, engine::Vector3 point);

}  // namespace game

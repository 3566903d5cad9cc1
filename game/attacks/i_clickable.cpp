#include "game/attacks/i_clickable.h"

#include "engine/physics/collider.h"

namespace game {

bool PressReaches(const engine::Collider& collider, const IClickable* clickable, engine::Vector3 point) {
    if (!clickable || clickable->HitReach() == IClickable::Reach::WithinTapReach) return true;
    return collider.OverlapsSphere({point, 0});
}

}  // namespace game

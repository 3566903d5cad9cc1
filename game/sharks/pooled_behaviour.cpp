/*
 * Ties a template to its pool: GetCopy draws an idle copy, ActivateCopy puts it in play, and
 * deactivating it raises OnReturnToPool, through which the pool queues it again.
 */
#include "game/sharks/pooled_behaviour.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/sharks/pool.h"

namespace game {

PooledBehaviour* PooledBehaviour::GetCopy() { return Pool::GetPool(*this).Get(); }

void PooledBehaviour::ActivateCopy(PooledBehaviour& copy) {
    // Handles taken during the copy's previous stay in play must not reach this one.
    copy.BeginNewStayInPlay();
    copy.Object().SetActive(true);
}

void PooledBehaviour::ReportWrongType() {
    GetWorld().GetLog().Error("The pool of \"" + Object().Name() + "\" was asked for a copy of another type");
}

void PooledBehaviour::Place(PooledBehaviour& copy, engine::Vector3 position, engine::Quaternion rotation) {
    copy.Object().SetPosition(position);
    copy.Object().SetRotation(rotation);
}

void PooledBehaviour::OnDisabled() {
    // Only the pool's copies are subscribed by it; a template without handlers raises nothing.
    if (OnReturnToPool.HasHandlers()) OnReturnToPool.Raise(*this);
}

// Deactivation is enough, as OnDisabled does the handing back.
void PooledBehaviour::ReturnToPool() { Object().SetActive(false); }

}  // namespace game

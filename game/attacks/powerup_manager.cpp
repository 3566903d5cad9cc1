#include "game/attacks/powerup_manager.h"

#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/core/state_hash.h"

namespace game {

namespace {
// One per thread, as a world is: the service plays several recorded rounds at once, each on a
// thread of its own, and its managers must not be seen from another.
thread_local engine::Handle<PowerupManager> instance;
}

PowerupManager* PowerupManager::Instance() { return instance.Get(); }

void PowerupManager::OnCreate() {
    // A later copy does not replace the first; it simply stays where it is, without effect.
    if (instance) return;
    instance.Reset(this);
    Object().KeepAcrossScenes();
}

void PowerupManager::AddToStateHash(engine::StateHasher& hasher) const {
    hasher.Add(gunActive);
}

}  // namespace game

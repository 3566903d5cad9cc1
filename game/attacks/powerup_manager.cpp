#include "game/attacks/powerup_manager.h"

#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/core/state_hash.h"
#include "engine/core/world.h"

namespace game {

PowerupManager* PowerupManager::Instance(const engine::World& world) { return world.Services().Find<PowerupManager>(); }

void PowerupManager::OnCreate() {
    // A later copy does not replace the first; it simply stays where it is, without effect.
    engine::WorldServices& services = GetWorld().Services();
    if (services.Find<PowerupManager>()) return;
    services.Register(this);
    Object().KeepAcrossScenes();
}

void PowerupManager::AddToStateHash(engine::StateHasher& hasher) const {
    hasher.Add(gunActive);
}

}  // namespace game

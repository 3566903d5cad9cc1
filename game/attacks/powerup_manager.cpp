#include "game/attacks/powerup_manager.h"

#include "engine/core/handle.h"
#include "engine/core/world.h"
#include "game/flow/game_manager.h"

namespace game {

namespace {
engine::Handle<PowerupManager> instance;
}

PowerupManager* PowerupManager::Instance() { return instance.Get(); }

void PowerupManager::OnCreate() {
    // A later copy does not replace the first; it simply stays where it is, without effect.
    if (instance) return;
    instance.Reset(this);
    Object().KeepAcrossScenes();
    GetWorld().ActiveSceneChanged.Subscribe(*this, &PowerupManager::ActiveSceneChanged, "PowerupManager.ActiveSceneChanged");
}

void PowerupManager::ActiveSceneChanged(int previous, int next) {
    (void)previous;
    // A gun never outlives its round, so no round may start with the flag still up. The notice
    // comes before any component of the new scene has its first frame.
    if (next == GameManager::RoundScene) gunActive = false;
}

}  // namespace game

#include "game/effects/shark_killed_particle_system.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/rendering/particle_system.h"
#include "engine/storage/preferences.h"
#include "game/menus/select_shark_type.h"

namespace game {

void SharkKilledParticleSystem::OnCreate() {
    engine::World& world = GetWorld();
    particleSystem = Object().GetComponent<engine::ParticleSystem>();
    if (!particleSystem) {
        world.GetLog().Error("SharkKilledParticleSystem has no ParticleSystem to play");
        return;
    }
    // An unknown or unset skin keeps the template's own colour.
    const auto found = SharkColor.find(world.Prefs().GetString(SelectSharkType::SharkPlayerPref));
    if (found != SharkColor.end()) particleSystem->startColor = found->second;
}

void SharkKilledParticleSystem::OnEnabled() {
    if (particleSystem) particleSystem->Play();
    StartRoutine("DeactivateAfterTime", DeactivateAfterTime());
}

void SharkKilledParticleSystem::OnDisabled() {
    // A burst put away early takes its particles with it.
    if (particleSystem) particleSystem->Stop();
    PooledBehaviour::OnDisabled();
}

engine::Routine SharkKilledParticleSystem::DeactivateAfterTime() {
    co_await engine::WaitSeconds{particleSystem ? particleSystem->startLifetime.max : 0.0f};
    Object().SetActive(false);
}

engine::Routine SharkKilledParticleSystem::CreateNamedRoutine(std::string_view name,
                                                              const engine::RoutineArgument& argument) {
    if (name == "DeactivateAfterTime") return DeactivateAfterTime();
    return ComponentOf::CreateNamedRoutine(name, argument);
}

}  // namespace game

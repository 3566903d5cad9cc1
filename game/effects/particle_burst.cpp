/*
 * Runs one pooled burst from enabling to disabling: enabling plays the particles and starts a
 * timed routine, which deactivates the object again.
 */
#include "game/effects/particle_burst.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/rendering/particle_system.h"

namespace game {

void ParticleBurst::OnCreate() { TakeParticleSystem("ParticleBurst"); }

// Derived bursts that override OnCreate call this themselves, since their override replaces the
// one above.
bool ParticleBurst::TakeParticleSystem(std::string_view burstName) {
    particleSystem = Object().GetComponent<engine::ParticleSystem>();
    if (!particleSystem) GetWorld().GetLog().Error(std::string(burstName) + " has no ParticleSystem to play");
    return particleSystem != nullptr;
}

void ParticleBurst::OnEnabled() {
    if (particleSystem) particleSystem->Play();
    StartRoutine("DeactivateAfterTime", DeactivateAfterTime());
}

void ParticleBurst::OnDisabled() {
    // A burst put away early takes its particles with it.
    if (particleSystem) particleSystem->Stop();
    // This override hides the base handler, so the call has to be passed on.
    PooledBehaviour::OnDisabled();
}

engine::Routine ParticleBurst::DeactivateAfterTime() {
    // Waits for the upper end of the lifetime range; without a particle system the wait is zero,
    // so the burst still puts itself away.
    co_await engine::WaitSeconds{particleSystem ? particleSystem->startLifetime.max : 0.0f};
    Object().SetActive(false);
}

engine::Routine ParticleBurst::CreateNamedRoutine(std::string_view name, const engine::RoutineArgument& argument) {
    if (name == "DeactivateAfterTime") return DeactivateAfterTime();
    return ComponentOf::CreateNamedRoutine(name, argument);
}

}  // namespace game

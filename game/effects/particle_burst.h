#pragma once

#include <string_view>

#include "game/sharks/pooled_behaviour.h"

namespace engine {
class ParticleSystem;
}

namespace game {

// A pooled burst of particles: it plays each time it is handed out and goes back to its pool
// when its longest-lived particle has died (or at once, taking its particles with it, when it is
// put away earlier). The tap and kill bursts derive from it and set their particles up at creation.
class ParticleBurst : public engine::ComponentOf<ParticleBurst, PooledBehaviour> {
public:
    // The particle system of its own object, taken at creation.
    engine::ParticleSystem* particleSystem = nullptr;

    // Timed routine, also started by name: waits out the longest particle lifetime, then puts the
    // burst back in its pool.
    engine::Routine DeactivateAfterTime();

protected:
    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    engine::Routine CreateNamedRoutine(std::string_view name, const engine::RoutineArgument& argument) override;

    // Takes the particle system of the own object; logs, naming `burstName`, when there is none.
    bool TakeParticleSystem(std::string_view burstName);
};

}  // namespace game

#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class ClickParticle;
class SharkKilledParticleSystem;

// Spawns the round's two particle bursts from their pools: a click burst under every tap of a
// running round, hit or miss, and a kill burst under the pointer for every shark a tap (or a shot)
// kills. Missile kills make no kill burst, since the pointer is nowhere near them.
//
// Scene: one per round scene; set clickParticle and sharkKillParticleSystem to the two burst
// templates. Subscribes to GameManager.OnSharkKilled at its first frame and reads the GameManager's
// GameStarted and Frozen; places the bursts with the main camera.
class ParticleManager : public engine::ComponentOf<ParticleManager> {
public:
    engine::Handle<SharkKilledParticleSystem> sharkKillParticleSystem;
    engine::Handle<ClickParticle> clickParticle;

    // Handler of GameManager.OnSharkKilled.
    void PlayParticleSystemOnSharkKilled(float sharkTimeToKill, bool clicked);

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
};

}  // namespace game

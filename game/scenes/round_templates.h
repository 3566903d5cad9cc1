#pragma once

#include <vector>

#include "engine/core/handle.h"

namespace engine {
class World;
}

namespace game {

class CardOption;
class ClickParticle;
class GunScript;
class Missile;
class Shark;
class SharkKilledParticleSystem;
struct SceneLayouts;
class SoundBank;

// The templates of the round scene: pooled sharks of every skin, the missile with its explosion,
// the gun, and one card of each kind.
struct RoundTemplates {
    // One per skin, each named as its skin, "OGShark" first.
    std::vector<engine::Handle<Shark>> sharks;
    engine::Handle<Missile> missile;
    engine::Handle<GunScript> gun;
    // One per row of the card table, in its order.
    std::vector<engine::Handle<CardOption>> cards;
    engine::Handle<ClickParticle> tapBurst;
    engine::Handle<SharkKilledParticleSystem> killBurst;

    // The looks come from the layouts' template data, the cards from the card layout's table, in
    // its order.
    static RoundTemplates Build(engine::World& world, const SoundBank& sounds, const SceneLayouts& layouts);
};

}  // namespace game

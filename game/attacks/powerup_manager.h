#pragma once

#include "engine/core/component.h"

namespace game {

// The long-lived holder of the game-wide flag that a gun is out. The gun offer raises it at the
// hand-out, the gun lowers it when it puts itself away, and the score keeper reads it for every
// kill; the game manager lowers it whenever a round scene begins. It keeps its object across scene
// changes; a later copy stays inert in its scene.
class PowerupManager : public engine::ComponentOf<PowerupManager> {
public:
    void AddToStateHash(engine::StateHasher& hasher) const override;
    // The world's one PowerupManager, if it has one.
    static PowerupManager* Instance(const engine::World& world);

    bool gunActive = false;

protected:
    void OnCreate() override;
};

}  // namespace game

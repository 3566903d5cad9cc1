#pragma once

#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "game/sharks/pooled_behaviour.h"

namespace game {

class Shark;
class SimpleAudioEvent;

// A homing missile launched by a tap that hits while the missile card is in play. It picks a shark
// at random, turns its nose towards it by 3.5 % of the remaining angle every frame while it flies
// forward at a constant speed, and explodes on touching any shark, which it kills. It has no
// lifetime of its own: a missile without a target flies straight on until a shark is in play.
class Missile : public engine::ComponentOf<Missile, PooledBehaviour> {
public:
    // Share of the remaining turn made every frame, whatever the frame time.
    static constexpr float TurnFractionPerFrame = 0.035f;

    // World units per second along the missile's own up axis.
    float speed = 2;
    std::shared_ptr<const SimpleAudioEvent> explosionSound;
    // The explosion effect: a pooled template whose own components put each copy away.
    engine::Handle<PooledBehaviour> explosionAnimation;
    // Kept when the copy returns to its pool; it reads empty once that shark copy is handed out
    // again, and the next flight then picks a target of its own.
    engine::Handle<Shark> target;

protected:
    void OnFrame() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void SteerTowardsTarget(const Shark& shark);
    void ChooseTarget();
    void DestroyMissile();

    // The sharks in play, kept so that looking for a target allocates nothing once it has grown.
    std::vector<Shark*> sharksInPlay_;
};

}  // namespace game

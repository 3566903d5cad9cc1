#pragma once

#include <cstdint>

#include "engine/core/handle.h"
#include "engine/math/vector3.h"
#include "game/sharks/pooled_behaviour.h"

namespace game {

class BetterGlockCard;

// The gun's motion and its shot count. Handed out from its pool by the gun offer, the gun hangs at
// the pointer, tilts with the pointer's speed and swings back upright; every tap uses a shot, and
// 0.2 s after the last one it puts itself away and lowers the flag that a gun is out. GunClick, on
// the same object, fires the shots.
class GunScript : public engine::ComponentOf<GunScript, PooledBehaviour> {
public:
    static constexpr int StartingShots = 10;
    // The gun hangs in front of the play plane, between it and the camera.
    static constexpr float HeldDepth = -8;

    // Shots left; back to StartingShots whenever the gun puts itself away.
    int shots = StartingShots;
    // Degrees of tilt per unit of pointer speed.
    float rotationForce = 10;
    // The object's position at the end of the previous frame.
    engine::Vector3 lastPosition;
    // Found each time the object is enabled.
    engine::Handle<BetterGlockCard> gunCard;
    // Signed speed and distance of the last frame's movement: negative to the left or downwards.
    float deltaSpeed = 0;
    float deltaDistance = 0;

    // Timed routine, also started by name ("DisableAfterDelay"): waits 0.2 s, lowers the flag,
    // refills the shots and puts the gun away.
    engine::Routine DisableAfterDelay();

protected:
    void OnEnabled() override;
    void OnFrame() override;
    engine::Routine CreateNamedRoutine(std::string_view name, const engine::RoutineArgument& argument) override;

private:
    void FollowClick();
    void GetSpeed();
    void SwingToZero();
    void RotateToSpeed();
    void CheckForDisable();

    // The press that took the gun up is felt in the frame in which the gun was enabled; it is not
    // a shot.
    std::uint64_t enabledInFrame_ = 0;
};

}  // namespace game

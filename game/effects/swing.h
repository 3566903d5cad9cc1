#pragma once

#include "engine/core/component.h"
#include "engine/math/vector3.h"

namespace game {

// Rocks its object back and forth between two rotations, for decoration. It runs on its own every
// frame; its direction and progress survive deactivation.
class Swing : public engine::ComponentOf<Swing> {
public:
    // The two ends of the swing as Euler angles in degrees.
    engine::Vector3 StartDeg{0, 0, 0};
    engine::Vector3 EndDeg{0, 0, 10};
    // Swings per second.
    float Speed = 1;
    // Progress of the current swing, 0 to 1.
    float t = 0;
    bool goingUp = true;
    // Consulted only when goingUp is false.
    bool goingDown = true;

protected:
    void OnFrame() override;
};

}  // namespace game

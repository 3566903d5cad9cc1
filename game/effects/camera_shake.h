#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/math/vector3.h"

namespace game {

// Shakes its object (the main camera, resting at local position zero) along two sine waves for a
// fixed number of frames. Several shakes may run at once; each ends by putting the object back at
// zero. Under the player's reduced motion the object stays where it is.
class CameraShake : public engine::ComponentOf<CameraShake> {
public:
    // Amplitude (x, y) in world units, phase rate (x, y) in radians per second of frame time, and
    // the number of frames in the x of the third entry.
    using ShakeParameters = std::array<engine::Vector2, 3>;

    // Started under the name "ScreenShakeSinWave".
    engine::Routine ScreenShakeSinWave(ShakeParameters parms);
};

}  // namespace game

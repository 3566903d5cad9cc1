#include "game/effects/camera_shake.h"

#include <cmath>
#include <cstdint>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/math_functions.h"
#include "game/menus/player_settings.h"

namespace game {

engine::Routine CameraShake::ScreenShakeSinWave(ShakeParameters parms) {
    const engine::Vector2 shakeAmplitude = parms[0];
    const engine::Vector2 shakeFrequency = parms[1];
    const engine::Vector2 shakeAmountOfTimes = parms[2];
    engine::Vector2 shakeTime{0, 0};
    // Under reduced motion the camera holds still; the shake keeps its timing all the same.
    const bool still = PlayerSettings::ReducedMotion(GetWorld());
    // The count is compared as a float, so a count of 2.5 runs three steps.
    for (std::int64_t i = 0; static_cast<float>(i) < shakeAmountOfTimes.x; ++i) {
        // Advanced before the first position is set, so the first frame already shows an offset.
        const float frameTime = GetWorld().FrameTime();
        shakeTime.x += frameTime * shakeFrequency.x;
        shakeTime.y += frameTime * shakeFrequency.y;
        if (!still)
            Object().SetLocalPosition({engine::math::Sin(shakeTime.x) * shakeAmplitude.x, engine::math::Sin(shakeTime.y) * shakeAmplitude.y, 0});
        co_await engine::WaitSeconds{0.001};
    }
    Object().SetLocalPosition({0, 0, 0});
    co_await engine::WaitSeconds{0.1};
}

}  // namespace game

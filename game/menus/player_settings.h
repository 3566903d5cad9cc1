#pragma once

#include <string_view>

namespace engine {
class World;
}

namespace game {

// The player's settings, chosen on the menu's settings page and kept in the preferences so that
// they hold across starts:
//   - sound on or off: the world's mute, the same switch as the M key;
//   - vibration on or off: a short buzz when a bite lands and on every gun shot, where the device
//     can vibrate;
//   - reduced motion: no camera shake or jitter, no full-screen flash, no colour fringes.
// A setting the player never chose reads as its default: sound and vibration on, reduced motion
// as the device prefers it. Reduced motion is part of what shapes a round (the camera does not
// move, and taps land through the camera), so a round's record keeps it.
class PlayerSettings {
public:
    static constexpr std::string_view VibrationPreference = "Vibration";
    static constexpr std::string_view ReducedMotionPreference = "ReducedMotion";
    static constexpr int BiteVibrationMilliseconds = 80;
    static constexpr int ShotVibrationMilliseconds = 30;

    static bool SoundOn(const engine::World& world);
    static void SetSoundOn(engine::World& world, bool on);
    static bool VibrationOn(engine::World& world);
    static void SetVibrationOn(engine::World& world, bool on);
    static bool ReducedMotion(engine::World& world);
    static void SetReducedMotion(engine::World& world, bool on);

    // A buzz of `milliseconds`, when the player has vibration on and the device has a motor.
    static void Vibrate(engine::World& world, int milliseconds);
};

}  // namespace game

/*
 * Reads and writes the player's choices without caching: sound goes through the world's mute,
 * while vibration and reduced motion are preferences written as 0 or 1, so each read asks for the
 * current value.
 */
#include "game/menus/player_settings.h"

#include "engine/core/world.h"
#include "engine/storage/preferences.h"

namespace game {

bool PlayerSettings::SoundOn(const engine::World& world) { return !world.Muted(); }

void PlayerSettings::SetSoundOn(engine::World& world, bool on) { world.SetMuted(!on); }

bool PlayerSettings::VibrationOn(engine::World& world) { return world.Prefs().GetInt(VibrationPreference, 1) != 0; }

void PlayerSettings::SetVibrationOn(engine::World& world, bool on) { world.Prefs().SetInt(VibrationPreference, on ? 1 : 0); }

bool PlayerSettings::ReducedMotion(engine::World& world) {
    // Used only while nothing is stored; it is not written back, so the device's wish counts until
    // the player chooses.
    const int fallback = world.Device().PrefersReducedMotion() ? 1 : 0;
    return world.Prefs().GetInt(ReducedMotionPreference, fallback) != 0;
}

void PlayerSettings::SetReducedMotion(engine::World& world, bool on) {
    world.Prefs().SetInt(ReducedMotionPreference, on ? 1 : 0);
}

void PlayerSettings::Vibrate(engine::World& world, int milliseconds) {
    engine::DeviceFeatures& device = world.Device();
    if (device.CanVibrate() && VibrationOn(world)) device.Vibrate(milliseconds);
}

}  // namespace game

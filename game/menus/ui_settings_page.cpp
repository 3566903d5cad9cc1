#include "game/menus/ui_settings_page.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/storage/preferences.h"
#include "engine/ui/image.h"
#include "game/menus/player_settings.h"

namespace game {
namespace {

// An unset or expired handle is skipped, so a page may lack a switch.
void ShowSwitch(const engine::Handle<engine::Image>& handle, bool on) {
    if (engine::Image* image = handle.Get()) image->sprite = on ? UISettingsPage::OnPicture : UISettingsPage::OffPicture;
}

}  // namespace

void UISettingsPage::OnCreate() {
    GetWorld().Prefs().Changed.Subscribe(*this, &UISettingsPage::PreferenceChanged, "UISettingsPage.PreferenceChanged");
}

void UISettingsPage::OnEnabled() { ShowSettings(); }

void UISettingsPage::PreferenceChanged(std::string_view key) {
    if (key == engine::World::MutedPreference || key == PlayerSettings::ReducedMotionPreference ||
        key == PlayerSettings::VibrationPreference)
        ShowSettings();
}

void UISettingsPage::ShowSettings() {
    engine::World& world = GetWorld();
    ShowSwitch(soundSwitch, PlayerSettings::SoundOn(world));
    ShowSwitch(motionSwitch, PlayerSettings::ReducedMotion(world));
    ShowSwitch(vibrationSwitch, PlayerSettings::VibrationOn(world));
    if (engine::SceneObject* row = vibrationRow.Get()) row->SetActive(world.Device().CanVibrate());
    if (engine::SceneObject* button = licencesButton.Get()) button->SetActive(world.Device().CanOpenPages());
}

void UISettingsPage::ToggleSound() {
    engine::World& world = GetWorld();
    PlayerSettings::SetSoundOn(world, !PlayerSettings::SoundOn(world));
    // A mute from this run alone (no stored one) changes no preference: show it all the same.
    ShowSettings();
}

void UISettingsPage::ToggleReducedMotion() {
    engine::World& world = GetWorld();
    // No redraw here: the switch turns over when the preference change reaches PreferenceChanged.
    PlayerSettings::SetReducedMotion(world, !PlayerSettings::ReducedMotion(world));
}

void UISettingsPage::OpenLicences() { GetWorld().Device().OpenPage(LicencesPage); }

void UISettingsPage::ToggleVibration() {
    engine::World& world = GetWorld();
    // Taken before the write, so the test below refers to the new state and switching off gives no
    // buzz.
    const bool on = !PlayerSettings::VibrationOn(world);
    PlayerSettings::SetVibrationOn(world, on);
    // A buzz as it comes on tells the player what the setting does.
    if (on) PlayerSettings::Vibrate(world, PlayerSettings::ShotVibrationMilliseconds);
}

}  // namespace game

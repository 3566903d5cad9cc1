#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Image;
class SceneObject;
}  // namespace engine

namespace game {

// The menu's settings page: a switch for each of the player's settings (PlayerSettings) that
// shows its state and turns it over when pressed. It follows the preferences while it is up, so a
// change made elsewhere (the M key) shows at once. The vibration row shows only on a device that
// can vibrate, and the licences button only where the device can show the licences page (the
// browser; the desktop build prints them with --licences).
class UISettingsPage : public engine::ComponentOf<UISettingsPage> {
public:
    static constexpr const char* OnPicture = "ui/switch_on";
    static constexpr const char* OffPicture = "ui/switch_off";
    // The page the web build writes beside the game: its licence and the notices of what it carries.
    static constexpr const char* LicencesPage = "licences.html";

    engine::Handle<engine::Image> soundSwitch;
    engine::Handle<engine::Image> motionSwitch;
    engine::Handle<engine::Image> vibrationSwitch;
    engine::Handle<engine::SceneObject> vibrationRow;
    engine::Handle<engine::SceneObject> licencesButton;

    // Handlers of the switches' presses.
    void ToggleSound();
    void ToggleReducedMotion();
    void ToggleVibration();
    void OpenLicences();

protected:
    void OnCreate() override;
    void OnEnabled() override;

private:
    void PreferenceChanged(std::string_view key);
    void ShowSettings();
};

}  // namespace game

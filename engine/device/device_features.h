#pragma once

#include <string_view>

namespace engine {

// What the device offers a game besides the screen, the sound and the network: a vibration motor,
// the player's system-wide wish for less motion on screen, and pages shown beside the game. This
// base is a device with none of them, which is what the desktop and the headless runs are; the
// web backend asks the browser.
class DeviceFeatures {
public:
    virtual ~DeviceFeatures() = default;

    virtual bool CanVibrate() const { return false; }
    // A short buzz; nothing where the device has no motor.
    virtual void Vibrate(int milliseconds) { static_cast<void>(milliseconds); }
    // The system's "reduce motion" accessibility setting, as it was when the game started (a
    // round must not change its look halfway through).
    virtual bool PrefersReducedMotion() const { return false; }
    // Whether the game can show a page that came with it (the browser opens one in a new tab).
    virtual bool CanOpenPages() const { return false; }
    // Shows the page at `address`, relative to the game's own; nothing where pages cannot be shown.
    virtual void OpenPage(std::string_view address) { static_cast<void>(address); }
};

}  // namespace engine

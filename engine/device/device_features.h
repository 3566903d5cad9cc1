#pragma once

namespace engine {

// What the device offers a game besides the screen, the sound and the network: a vibration motor
// and the player's system-wide wish for less motion on screen. This base is a device with neither,
// which is what the desktop and the headless runs are; the web backend asks the browser.
class DeviceFeatures {
public:
    virtual ~DeviceFeatures() = default;

    virtual bool CanVibrate() const { return false; }
    // A short buzz; nothing where the device has no motor.
    virtual void Vibrate(int milliseconds) { static_cast<void>(milliseconds); }
    // The system's "reduce motion" accessibility setting, as it was when the game started (a
    // round must not change its look halfway through).
    virtual bool PrefersReducedMotion() const { return false; }
};

}  // namespace engine

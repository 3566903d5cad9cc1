#pragma once

#include "engine/device/device_features.h"

namespace engine::platform {

// The browser as a device: navigator.vibrate where the browser has it (Android browsers do,
// Safari does not), the prefers-reduced-motion media query as it was when the page started, and
// the page's own pages opened in a new tab.
class WebDevice : public DeviceFeatures {
public:
    WebDevice();

    bool CanVibrate() const override { return canVibrate_; }
    void Vibrate(int milliseconds) override;
    bool PrefersReducedMotion() const override { return prefersReducedMotion_; }
    bool CanOpenPages() const override { return true; }
    void OpenPage(std::string_view address) override;

private:
    bool canVibrate_;
    bool prefersReducedMotion_;
};

}  // namespace engine::platform

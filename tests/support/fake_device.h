#pragma once

#include <vector>

#include "engine/device/device_features.h"

namespace testing_support {

// A device for tests: it can vibrate or not, prefers reduced motion or not, and keeps every
// vibration asked of it (in milliseconds).
class FakeDevice : public engine::DeviceFeatures {
public:
    FakeDevice(bool canVibrate = true, bool prefersReducedMotion = false)
        : canVibrate_(canVibrate), prefersReducedMotion_(prefersReducedMotion) {}

    bool CanVibrate() const override { return canVibrate_; }
    void Vibrate(int milliseconds) override { vibrations.push_back(milliseconds); }
    bool PrefersReducedMotion() const override { return prefersReducedMotion_; }

    std::vector<int> vibrations;

private:
    bool canVibrate_;
    bool prefersReducedMotion_;
};

}  // namespace testing_support

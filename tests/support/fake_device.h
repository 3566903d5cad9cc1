#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/device/device_features.h"

namespace testing_support {

// A device for tests: it can vibrate or not, prefers reduced motion or not, and keeps every
// vibration asked of it (in milliseconds).
class FakeDevice : public engine::DeviceFeatures {
public:
    FakeDevice(bool canVibrate = true, bool prefersReducedMotion = false, bool canOpenPages = true)
        : canVibrate_(canVibrate), prefersReducedMotion_(prefersReducedMotion), canOpenPages_(canOpenPages) {}

    bool CanVibrate() const override { return canVibrate_; }
    void Vibrate(int milliseconds) override { vibrations.push_back(milliseconds); }
    bool PrefersReducedMotion() const override { return prefersReducedMotion_; }
    bool CanOpenPages() const override { return canOpenPages_; }
    void OpenPage(std::string_view address) override { openedPages.emplace_back(address); }

    std::vector<int> vibrations;
    std::vector<std::string> openedPages;

private:
    bool canVibrate_;
    bool prefersReducedMotion_;
    bool canOpenPages_;
};

}  // namespace testing_support

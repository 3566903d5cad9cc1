#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/math_functions.h"

namespace engine {

// How an interface element moves when its animator's trigger is set: over `seconds` it eases
// from the first values to the second and then holds them (a panel that closes stays closed); a
// scale wave may run on top for as long as the trigger is the last one set (a pulsing label).
// Offsets are in reference pixels, the scale is about the centre of the element's rectangle, and
// everything below the element moves and fades with it.
struct InterfaceMotion {
    float seconds = 0;
    float scaleFrom = 1, scaleTo = 1;
    float offsetXFrom = 0, offsetXTo = 0;
    float offsetYFrom = 0, offsetYTo = 0;
    float opacityFrom = 1, opacityTo = 1;
    float waveAmplitude = 0, waveHertz = 0;

    struct Sample {
        float scale = 1, offsetX = 0, offsetY = 0, opacity = 1;
    };
    Sample At(double sinceTrigger) const {
        float t = seconds > 0 ? static_cast<float>(std::clamp(sinceTrigger / seconds, 0.0, 1.0)) : 1.0f;
        t = t * t * (3 - 2 * t);
        auto mix = [t](float from, float to) { return from + (to - from) * t; };
        Sample sample{mix(scaleFrom, scaleTo), mix(offsetXFrom, offsetXTo), mix(offsetYFrom, offsetYTo),
                      std::clamp(mix(opacityFrom, opacityTo), 0.0f, 1.0f)};
        if (waveAmplitude != 0)
            sample.scale += waveAmplitude * static_cast<float>(math::Sin(2 * std::numbers::pi * waveHertz * sinceTrigger));
        return sample;
    }
};

// The motions by trigger name, a data asset that the presentation fills from its files.
class InterfaceMotions {
public:
    void Set(std::string trigger, InterfaceMotion motion) {
        for (auto& [name, known] : motions_)
            if (name == trigger) {
                known = motion;
                return;
            }
        motions_.emplace_back(std::move(trigger), motion);
    }
    const InterfaceMotion* Find(std::string_view trigger) const {
        for (const auto& [name, motion] : motions_)
            if (name == trigger) return &motion;
        return nullptr;
    }

private:
    std::vector<std::pair<std::string, InterfaceMotion>> motions_;
};

}  // namespace engine

#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

// Screen points in reference units: the interface is laid out for a 1080 × 1920 screen and scaled
// by the smaller of width / 1080 and height / 1920, so a press in reference units names the same
// place on the interface whatever the screen's pixel density. Presses are kept to an eighth of a
// reference unit: a recorded press then converts back to the very pixels the round saw.
struct ReferenceUnits {
    static constexpr float Width = 1080;
    static constexpr float Height = 1920;
    static constexpr float StepsPerUnit = 8;

    static float Scale(int screenWidth, int screenHeight) {
        return std::min(static_cast<float>(screenWidth) / Width, static_cast<float>(screenHeight) / Height);
    }
    // Pixels to whole eighths of a reference unit, and back.
    static std::int32_t ToSteps(float pixels, float scale) {
        const float steps = pixels / scale * StepsPerUnit;
        if (!(steps > -1e9f && steps < 1e9f)) return 0;
        return static_cast<std::int32_t>(std::lround(steps));
    }
    static float ToPixels(std::int32_t steps, float scale) { return static_cast<float>(steps) * scale / StepsPerUnit; }
};

}  // namespace engine

#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"

namespace engine::platform {

// A sine wave around a base value: base + amplitude × sin(2π (hertz × t + phase)).
struct Wave {
    float base = 0;
    float amplitude = 0;
    float hertz = 0;
    float phase = 0;
    float At(double seconds) const;
};

// A figure drawn from part pictures that move about their pivots, like the sharks: the parts and
// their boxes come from a parts manifest (name_parts.json), the poses from a motion file
// (name_motion.json) that gives one state per animator trigger. The state of the last trigger set
// is shown, blended in from the state it names as its predecessor; a state with a time scale of 0
// holds the moment at which it was entered.
class PartRig {
public:
    static constexpr std::size_t maxParts = 16;

    struct Part {
        std::string name;
        int z = 0;
        // Box and pivot on the canvas, y down.
        float x = 0, y = 0, width = 0, height = 0;
        float pivotX = 0, pivotY = 0;
        int parent = -1;
    };
    // An affine map of canvas points (y down): x' = a x + c y + tx, y' = b x + d y + ty.
    struct Affine {
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
        Affine operator*(const Affine& right) const;
        void Apply(float x, float y, float& outX, float& outY) const;
    };
    struct PartPose {
        Affine placement;
        bool visible = true;
    };
    using Pose = std::array<PartPose, maxParts>;

    // False, with `error` set, if either file is missing or malformed.
    bool Load(const std::string& partsPath, const std::string& motionPath, std::string& error);

    const std::string& Name() const { return name_; }
    float CanvasWidth() const { return canvasWidth_; }
    float CanvasHeight() const { return canvasHeight_; }
    // Whether the figure comes in this variant: the same parts and motion, drawn from another set
    // of part pictures (<rig>/<variant>/<part>).
    bool HasVariant(std::string_view variant) const;
    bool HasState(std::string_view trigger) const;
    // Parts in drawing order (ascending z).
    const std::vector<Part>& Parts() const { return parts_; }

    // The pose for the last trigger set, `sinceTrigger` seconds ago, at clock time `clock`.
    // `phaseOffset` (seconds) keeps several figures from moving in step. An unknown trigger
    // shows the default state.
    void Evaluate(std::string_view trigger, double sinceTrigger, double clock, double phaseOffset, Pose& pose,
                  Color& tint) const;

private:
    struct PartMotion {
        Wave rotate;
        Wave scaleX{1};
        Wave scaleY{1};
        Wave offsetX;
        Wave offsetY;
        bool visible = true;
    };
    struct State {
        std::string name;
        int from = -1;
        float blendSeconds = 0.15f;
        float timeScale = 1;
        Color tint = Color::White();
        Wave pulse{1};
        std::vector<PartMotion> parts;
    };
    struct Sample {
        float rotate, scaleX, scaleY, offsetX, offsetY;
    };
    const State& FindState(std::string_view trigger) const;
    static Sample SampleOf(const PartMotion& motion, double seconds);

    std::string name_;
    float canvasWidth_ = 1, canvasHeight_ = 1;
    std::vector<std::string> variants_;
    std::vector<Part> parts_;
    std::vector<State> states_;
    int defaultState_ = 0;
};

}  // namespace engine::platform

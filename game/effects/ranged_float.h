#pragma once

namespace game {

// A closed range of floats, copied by value wherever it is used.
struct RangedFloat {
    float minValue = 0;
    float maxValue = 0;

    constexpr RangedFloat() = default;
    constexpr RangedFloat(float minimum, float maximum) : minValue(minimum), maxValue(maximum) {}
    constexpr bool operator==(const RangedFloat&) const = default;
};

// Bounds of the two-thumb slider with which a designer edits a RangedFloat. Only authoring tools
// read it; the game never does.
class MinMaxRangeAttribute {
public:
    constexpr MinMaxRangeAttribute(float minimum, float maximum) : min_(minimum), max_(maximum) {}
    constexpr float Min() const { return min_; }
    constexpr float Max() const { return max_; }

private:
    float min_;
    float max_;
};

}  // namespace game

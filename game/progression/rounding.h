#pragma once

#include <cmath>

#include "engine/math/math_functions.h"

namespace game {

// The game's one rounding rule: to the nearest whole number, halves to the even neighbour
// (0.5 → 0, 1.5 → 2, 2.5 → 2), whatever the floating-point environment says.
inline int RoundHalfToEven(double value) {
    const double floor = std::floor(value);
    const double fraction = value - floor;
    double rounded = floor;
    if (fraction > 0.5 || (fraction == 0.5 && engine::math::Fmod(floor, 2.0) != 0)) rounded = floor + 1;
    return static_cast<int>(rounded);
}

}  // namespace game

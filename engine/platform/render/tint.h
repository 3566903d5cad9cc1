#pragma once

#include "engine/math/color.h"

namespace engine::platform {

// The colours the drawing hands to the draw lists: a tint times a colour, and a colour faded by
// its panels' opacity.
inline Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
inline Color Faded(Color color, float opacity) { return {color.r, color.g, color.b, color.a * opacity}; }

}  // namespace engine::platform

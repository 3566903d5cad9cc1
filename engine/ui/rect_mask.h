#pragma once

#include "engine/core/component.h"

namespace engine {

// Cuts what is drawn below it to its own rectangle: everything under the object (not the object
// itself) is drawn only inside the rectangle, as moved by the interface motions, and takes presses
// only there. Masks inside masks cut to what all of them share. A sliding strip of panels behind
// a window is the use: the panels outside the window are neither seen nor pressed.
class RectMask : public ComponentOf<RectMask> {};

}  // namespace engine

#pragma once

#include "engine/core/component.h"
#include "engine/math/vector3.h"

namespace engine {

struct ScreenRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool Contains(float pointX, float pointY) const {
        return pointX >= x && pointX <= x + width && pointY >= y && pointY <= y + height;
    }
    bool Empty() const { return width <= 0 || height <= 0; }
    // The part that both share; empty (zero width or height) where they do not overlap.
    ScreenRect Intersection(const ScreenRect& other) const;
};

class World;

// An interface rectangle, placed relative to its parent's rectangle (or, at the top, the screen's
// safe area): anchors are fractions of the parent, the pivot a fraction of this rectangle, and the
// offset and size are in reference pixels of a 1080 × 1920 portrait design, scaled by
// InterfaceScale so that the whole design fits the safe area of any shape of screen.
class RectTransform : public ComponentOf<RectTransform> {
public:
    static constexpr float referenceWidth = 1080;
    static constexpr float referenceHeight = 1920;

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};
    // The rectangle is the whole screen, whatever its anchors say: for backdrops and curtains that
    // must reach under the notch while the controls stay inside the safe area.
    bool coversScreen = false;

    // The rectangle on the screen in pixels, bottom-left origin.
    ScreenRect Rect() const;
};

// The whole screen, in pixels.
ScreenRect ScreenArea(const World& world);
// The screen less its safe-area insets: the rectangle the interface's top level is laid out in.
ScreenRect SafeArea(const World& world);
// Screen pixels per reference pixel: the smaller of the safe area's width over 1080 and its height
// over 1920. Screens of 9:16 and wider scale by height as they always did; taller ones by width, so
// nothing that fits the design runs off the sides, and the height left over goes to the water.
float InterfaceScale(const World& world);

}  // namespace engine

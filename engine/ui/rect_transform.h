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

// An interface rectangle, placed relative to its parent's rectangle (or the screen): anchors are
// fractions of the parent, the pivot a fraction of this rectangle, and the offset and size are in
// reference pixels of a 1080 × 1920 portrait screen, scaled to the real screen by its height.
class RectTransform : public ComponentOf<RectTransform> {
public:
    static constexpr float referenceHeight = 1920;

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    // The rectangle on the screen in pixels, bottom-left origin.
    ScreenRect Rect() const;
};

}  // namespace engine

/*
 * Works out where interface rectangles lie in screen pixels. Rect recomputes its answer on each
 * call and stores nothing, so a changed screen size, inset or ancestor shows at the next call. It
 * recurses up the scene tree, and the safe area serves as parent where no ancestor has a
 * rectangle.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

ScreenRect ScreenRect::Intersection(const ScreenRect& other) const {
    const float left = std::max(x, other.x), right = std::min(x + width, other.x + other.width);
    const float bottom = std::max(y, other.y), top = std::min(y + height, other.y + other.height);
    // Rectangles that miss each other give a negative span, which is clamped: spans 0 to 10 and 15
    // to 20 give 10 - 15 = -5, so width 0.
    return {left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
}

ScreenRect ScreenArea(const World& world) {
    return {0, 0, static_cast<float>(world.ScreenWidth()), static_cast<float>(world.ScreenHeight())};
}

ScreenRect SafeArea(const World& world) {
    const SafeAreaInsets& insets = world.SafeArea();
    return {static_cast<float>(insets.left), static_cast<float>(insets.bottom),
            static_cast<float>(world.ScreenWidth() - insets.left - insets.right),
            static_cast<float>(world.ScreenHeight() - insets.top - insets.bottom)};
}

float InterfaceScale(const World& world) {
    const ScreenRect safe = SafeArea(world);
    return std::min(safe.width / RectTransform::referenceWidth, safe.height / RectTransform::referenceHeight);
}

ScreenRect RectTransform::Rect() const {
    World& world = GetWorld();
    if (coversScreen) return ScreenArea(world);
    ScreenRect parent = SafeArea(world);
    // Ancestors without a rectangle are passed over. The nearest one that has it is enough, since
    // its own Rect already takes in those above.
    for (SceneObject* ancestor = Object().Parent(); ancestor; ancestor = ancestor->Parent()) {
        if (auto* parentRect = ancestor->GetComponent<RectTransform>()) {
            parent = parentRect->Rect();
            break;
        }
    }
    const float scale = InterfaceScale(world);
    const float left = parent.x + parent.width * anchorMin.x;
    const float right = parent.x + parent.width * anchorMax.x;
    const float bottom = parent.y + parent.height * anchorMin.y;
    const float top = parent.y + parent.height * anchorMax.y;
    // With equal anchors the span is zero and sizeDelta is the whole size; with separate anchors
    // it grows or shrinks the span. A 1080 wide parent, anchors 0 and 1, sizeDelta -80 and scale
    // 0.5 give 1080 - 40 = 1040.
    const float width = (right - left) + sizeDelta.x * scale;
    const float height = (top - bottom) + sizeDelta.y * scale;
    const float pivotX = left + (right - left) * pivot.x + anchoredPosition.x * scale;
    const float pivotY = bottom + (top - bottom) * pivot.y + anchoredPosition.y * scale;
    return {pivotX - width * pivot.x, pivotY - height * pivot.y, width, height};
}

}  // namespace engine

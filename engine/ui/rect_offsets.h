#pragma once

#include "engine/math/vector3.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// The edges of an interface rectangle as offsets from its anchors, in reference pixels: the lower
// left corner's offset from the lower-left anchor and the upper right corner's offset from the
// upper-right anchor. A rectangle that stretches with its parent and has offsets of 0 fills it.
// Setting one corner's offset moves only that corner; the other stays where it is.

inline Vector2 OffsetMin(const RectTransform& rect) {
    return {rect.anchoredPosition.x - rect.sizeDelta.x * rect.pivot.x,
            rect.anchoredPosition.y - rect.sizeDelta.y * rect.pivot.y};
}

inline Vector2 OffsetMax(const RectTransform& rect) {
    return {rect.anchoredPosition.x + rect.sizeDelta.x * (1 - rect.pivot.x),
            rect.anchoredPosition.y + rect.sizeDelta.y * (1 - rect.pivot.y)};
}

inline void SetOffsetMin(RectTransform& rect, Vector2 offset) {
    const Vector2 upper = OffsetMax(rect);
    rect.sizeDelta = {upper.x - offset.x, upper.y - offset.y};
    rect.anchoredPosition = {offset.x + rect.sizeDelta.x * rect.pivot.x, offset.y + rect.sizeDelta.y * rect.pivot.y};
}

inline void SetOffsetMax(RectTransform& rect, Vector2 offset) {
    const Vector2 lower = OffsetMin(rect);
    rect.sizeDelta = {offset.x - lower.x, offset.y - lower.y};
    rect.anchoredPosition = {lower.x + rect.sizeDelta.x * rect.pivot.x, lower.y + rect.sizeDelta.y * rect.pivot.y};
}

}  // namespace engine

#pragma once

namespace engine {
struct InterfaceElement;
}

namespace engine::platform {

class DrawList;
struct SpriteFrame;

// Draws an interface image's picture over its element's rectangle, faded by the element's
// opacity, at `screenScale` screen pixels per reference pixel: cut to its fill (across, up, or
// clockwise from twelve o'clock), nine-sliced where the picture has borders (the corners keep
// their size), and mirrored when the element is turned about its vertical axis.
void DrawImage(const InterfaceElement& element, const SpriteFrame& picture, float screenScale, DrawList& list);

}  // namespace engine::platform

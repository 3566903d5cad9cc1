#pragma once

#include "engine/core/world.h"

namespace engine::platform {

// The part of a framebuffer the game draws in, in framebuffer pixels (bottom-left origin).
struct Viewport {
    int x = 0, y = 0, width = 1, height = 1;
    constexpr bool operator==(const Viewport&) const = default;
};

// All of a portrait framebuffer; a centred upright strip (at most 3 wide for 4 high) of a wider
// one, which is no longer a phone held upright; a centred band of a taller one than any screen.
// Always one of the shapes of engine::ScreenShape, even for a window smaller than it.
Viewport PortraitViewport(int framebufferWidth, int framebufferHeight);

// The part of `viewport` a screen of another size is drawn in: scaled to fit, its shape kept,
// centred. All of the viewport for a screen of its own size.
Viewport FitScreenInto(const Viewport& viewport, int screenWidth, int screenHeight);

// The framebuffer's safe-area insets (notches, rounded corners, the home bar; pixels from each
// edge) as insets of the viewport: the part of an inset that falls on the letterbox beside the
// strip is none of the game's.
SafeAreaInsets SafeAreaOfViewport(const Viewport& viewport, int framebufferWidth, const SafeAreaInsets& framebufferInsets);

// The space a platform's pointer events come in (top-left origin: a window's screen coordinates,
// a page's CSS pixels), with the framebuffer it covers.
struct PointerSpace {
    double width = 0, height = 0;
    int framebufferWidth = 0, framebufferHeight = 0;
};

// A pointer point in game pixels (bottom-left origin, from the viewport's corner). True when it
// lies on the viewport; a point beside it is still mapped. An empty space maps nothing and leaves
// `x` and `y` as they are.
bool PointerToGame(const PointerSpace& space, const Viewport& viewport, double pointerX, double pointerY, float& x, float& y);
// The same onto a screen of `screenWidth` × `screenHeight` game pixels drawn fitted into the
// viewport (FitScreenInto): a point is mapped to where it lies on that screen, and true when it
// lies on it.
bool PointerToScreen(const PointerSpace& space, const Viewport& viewport, int screenWidth, int screenHeight,
                     double pointerX, double pointerY, float& x, float& y);

}  // namespace engine::platform

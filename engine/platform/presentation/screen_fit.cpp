#include "engine/platform/presentation/screen_fit.h"

#include <algorithm>

#include "engine/core/screen_shape.h"

namespace engine::platform {

Viewport PortraitViewport(int framebufferWidth, int framebufferHeight) {
    Viewport viewport{0, 0, std::max(framebufferWidth, 1), std::max(framebufferHeight, 1)};
    if (framebufferWidth * 4 > framebufferHeight * 3) {
        viewport.width = std::max(1, framebufferHeight * 3 / 4);
        viewport.x = (framebufferWidth - viewport.width) / 2;
    }
    // A window taller than any screen gets bars above and below, and one too small or too large
    // for any screen a round is played on is drawn in the nearest one (a tiny window shows part
    // of it): the round's screen is always one its record can be read on.
    const int tallest = std::min(viewport.width * ScreenShape::MaxStretch, ScreenShape::MaxSide);
    if (viewport.height > tallest) {
        viewport.height = tallest;
        viewport.y = (framebufferHeight - viewport.height) / 2;
    }
    if (viewport.width > ScreenShape::MaxSide) {
        viewport.width = ScreenShape::MaxSide;
        viewport.x = (framebufferWidth - viewport.width) / 2;
    }
    if (viewport.width < ScreenShape::MinSide) {
        viewport.width = ScreenShape::MinSide;
        viewport.x = (framebufferWidth - viewport.width) / 2;
    }
    if (viewport.height < ScreenShape::MinSide) {
        viewport.height = ScreenShape::MinSide;
        viewport.y = (framebufferHeight - viewport.height) / 2;
    }
    return viewport;
}

Viewport FitScreenInto(const Viewport& viewport, int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0 || (screenWidth == viewport.width && screenHeight == viewport.height))
        return viewport;
    const double scale = std::min(static_cast<double>(viewport.width) / screenWidth,
                                  static_cast<double>(viewport.height) / screenHeight);
    Viewport fitted = viewport;
    fitted.width = std::max(1, static_cast<int>(screenWidth * scale));
    fitted.height = std::max(1, static_cast<int>(screenHeight * scale));
    fitted.x += (viewport.width - fitted.width) / 2;
    fitted.y += (viewport.height - fitted.height) / 2;
    return fitted;
}

SafeAreaInsets SafeAreaOfViewport(const Viewport& viewport, int framebufferWidth, const SafeAreaInsets& framebufferInsets) {
    const int rightOfStrip = framebufferWidth - viewport.x - viewport.width;
    return {std::max(0, framebufferInsets.left - viewport.x), framebufferInsets.top,
            std::max(0, framebufferInsets.right - rightOfStrip), framebufferInsets.bottom};
}

bool PointerToGame(const PointerSpace& space, const Viewport& viewport, double pointerX, double pointerY, float& x, float& y) {
    if (space.width <= 0 || space.height <= 0) return false;
    const double pixelX = pointerX * space.framebufferWidth / space.width;
    // Scales to framebuffer pixels and turns y upwards. In a 960 × 540 window over 1920 × 1080,
    // pointer (480, 135) becomes pixel (960, 810), which is (405, 810) in the strip at x = 555.
    const double pixelY = (space.height - pointerY) * space.framebufferHeight / space.height;
    x = static_cast<float>(pixelX - viewport.x);
    y = static_cast<float>(pixelY - viewport.y);
    return x >= 0 && y >= 0 && x <= static_cast<float>(viewport.width) && y <= static_cast<float>(viewport.height);
}

bool PointerToScreen(const PointerSpace& space, const Viewport& viewport, int screenWidth, int screenHeight,
                     double pointerX, double pointerY, float& x, float& y) {
    const Viewport fitted = FitScreenInto(viewport, screenWidth, screenHeight);
    if (fitted == viewport) return PointerToGame(space, viewport, pointerX, pointerY, x, y);
    float onFitted = 0, upFitted = 0;
    if (space.width <= 0 || space.height <= 0) return false;
    const bool inside = PointerToGame(space, fitted, pointerX, pointerY, onFitted, upFitted);
    x = static_cast<float>(static_cast<double>(onFitted) * screenWidth / fitted.width);
    y = static_cast<float>(static_cast<double>(upFitted) * screenHeight / fitted.height);
    return inside;
}

}  // namespace engine::platform

/*
 * Works out where the game sits in a framebuffer and carries insets and pointer positions into
 * that viewport.
 */
#include "engine/platform/presentation/screen_fit.h"

#include <algorithm>

namespace engine::platform {

Viewport PortraitViewport(int framebufferWidth, int framebufferHeight) {
    Viewport viewport{0, 0, std::max(framebufferWidth, 1), std::max(framebufferHeight, 1)};
    // Compares width / height with 3 / 4 in whole numbers. At 1920 × 1080, 7680 > 3240, so the
    // strip is 810 wide and starts at x = 555; 1080 × 2400 is used whole.
    if (framebufferWidth * 4 > framebufferHeight * 3) {
        viewport.width = std::max(1, framebufferHeight * 3 / 4);
        viewport.x = (framebufferWidth - viewport.width) / 2;
    }
    return viewport;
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

}  // namespace engine::platform

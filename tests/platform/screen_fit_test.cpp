#include "engine/platform/presentation/screen_fit.h"

#include <gtest/gtest.h>

#include "engine/core/screen_shape.h"

namespace {

using engine::SafeAreaInsets;
using engine::platform::PointerSpace;
using engine::platform::PointerToGame;
using engine::platform::PortraitViewport;
using engine::platform::SafeAreaOfViewport;
using engine::platform::Viewport;

TEST(ScreenFitTest, PortraitSurfacesAreDrawnWholeAndWiderOnesGetAnUprightStrip) {
    struct Case {
        const char* shape;
        int width, height;
        Viewport expected;
    };
    const Case cases[] = {
        {"9:16 phone", 1080, 1920, {0, 0, 1080, 1920}},
        {"9:21 tall phone", 1080, 2520, {0, 0, 1080, 2520}},
        {"3:4 tablet, the widest drawn whole", 1536, 2048, {0, 0, 1536, 2048}},
        {"square window", 1000, 1000, {125, 0, 750, 1000}},
        {"phone held sideways", 1920, 1080, {555, 0, 810, 1080}},
        {"odd leftover pixel goes to the right bar", 1001, 400, {350, 0, 300, 400}},
        {"taller than any phone: bars above and below", 1000, 5000, {0, 500, 1000, 4000}},
        {"larger than any screen", 10000, 16000, {904, 3904, 8192, 8192}},
        {"minimised window", 0, 0, {-32, -32, 64, 64}},
        {"one pixel high", 500, 1, {218, -31, 64, 64}},
        {"one pixel wide", 1, 1000, {-31, 468, 64, 64}},
        {"16 pixels square", 16, 16, {-24, -24, 64, 64}},
    };
    for (const Case& c : cases) {
        const Viewport viewport = PortraitViewport(c.width, c.height);
        EXPECT_EQ(viewport, c.expected) << c.shape;
        // The round is played on the viewport's size, and its record must be readable.
        EXPECT_TRUE(engine::ScreenShape::Fits(viewport.width, viewport.height)) << c.shape;
    }
}

TEST(ScreenFitTest, SafeAreaInsetsCountOnlyWhereTheyReachIntoTheStrip) {
    // Upright: the insets are the strip's own.
    EXPECT_EQ(SafeAreaOfViewport(PortraitViewport(1170, 2532), 1170, {0, 141, 0, 102}), (SafeAreaInsets{0, 141, 0, 102}));
    // Sideways, the notch on the left reaches 45 pixels past the left bar (the strip starts at 555);
    // the rounded corner on the right stays inside the right bar.
    const Viewport sideways = PortraitViewport(1920, 1080);
    // The right bar is 1920 - 555 - 810 = 555 pixels wide, so an inset of 100 there counts as 0.
    EXPECT_EQ(SafeAreaOfViewport(sideways, 1920, {600, 0, 100, 63}), (SafeAreaInsets{45, 0, 0, 63}));
}

TEST(ScreenFitTest, PointerPointsMapToGamePixelsFromTheStripsBottomLeft) {
    struct Case {
        const char* what;
        PointerSpace space;
        double pointerX, pointerY;
        bool inside;
        float x, y;
    };
    const Case cases[] = {
        {"window at twice the pixels: top left", {540, 960, 1080, 1920}, 0, 0, true, 0, 1920},
        {"window at twice the pixels: middle", {540, 960, 1080, 1920}, 270, 480, true, 540, 960},
        {"window at twice the pixels: bottom right", {540, 960, 1080, 1920}, 540, 960, true, 1080, 0},
        {"page at three device pixels a CSS pixel", {390, 844, 1170, 2532}, 130, 844.0 / 4, true, 390, 1899},
        {"sideways, in the strip", {960, 540, 960, 540}, 480, 270, true, 203, 270},
        {"sideways, on the left bar", {960, 540, 960, 540}, 100, 270, false, -177, 270},
        {"below the surface", {540, 960, 540, 960}, 10, 1000, false, 10, -40},
    };
    // Pointer y runs down and game y runs up. At 960 × 540 the strip is 405 wide and starts at
    // 277, so x 480 becomes 203. Points outside are still converted, as with -177, and the far
    // edges count as inside.
    for (const Case& c : cases) {
        const Viewport viewport = PortraitViewport(c.space.framebufferWidth, c.space.framebufferHeight);
        float x = 0, y = 0;
        EXPECT_EQ(PointerToGame(c.space, viewport, c.pointerX, c.pointerY, x, y), c.inside) << c.what;
        EXPECT_FLOAT_EQ(x, c.x) << c.what;
        EXPECT_FLOAT_EQ(y, c.y) << c.what;
    }
}

// A pointer space without a size gives no scale to convert by, so the outputs must keep their old
// values, unlike for a point that merely misses the strip.
TEST(ScreenFitTest, AnEmptyPointerSpaceMapsNothing) {
    float x = 7, y = 8;
    EXPECT_FALSE(PointerToGame({0, 0, 1080, 1920}, PortraitViewport(1080, 1920), 10, 10, x, y));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
}

}  // namespace

/*
 * Checks where the interface layout puts rectangles, against screens, insets and cells worked out
 * by hand. The layout tests build their own TestWorld, set the screen and in some cases the safe
 * area, fill in RectTransform fields and read the result straight away, without running a frame.
 * Screen rectangles start at the bottom-left, so a bottom inset raises y and a top inset lowers
 * the upper edge. Grid positions count downwards from the top as negative y.
 */
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "engine/ui/grid_layout.h"
#include "support/test_world.h"

namespace {

struct Expected {
    float x, y, width, height;
};

// Compares within 0.01 because scales such as 390 / 1080 have no exact float value.
void ExpectRect(const engine::ScreenRect& rect, Expected expected, const char* what) {
    EXPECT_NEAR(rect.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(rect.y, expected.y, 0.01f) << what;
    EXPECT_NEAR(rect.width, expected.width, 0.01f) << what;
    EXPECT_NEAR(rect.height, expected.height, 0.01f) << what;
}

// The 1080 × 1920 design fits the safe area whole: screens of 9:16 and wider scale by height,
// taller ones by width, and the top level is laid out in the safe area.
TEST(RectTransform, TheDesignScalesToFitTheSafeAreaAndAnchorsToItsEdges) {
    struct Case {
        const char* what;
        int width, height;
        engine::SafeAreaInsets insets;
        float scale;
        // A 200 × 100 rectangle anchored to the top-right corner, 20 in from both edges.
        Expected corner;
    };
    // With scale s the corner rectangle starts at width - 220s and height - 120s: the offset of 20
    // plus its own 200 or 100. At 3:4 the scale is min(1200 / 1080, 1600 / 1920) = 0.833. The
    // notch leaves a height of 844 - 47 - 34 = 763, and 763 / 1920 is still more than 390 / 1080,
    // so width decides there too.
    const Case cases[] = {
        {"9:16 as designed", 540, 960, {}, 0.5f, {540 - 10 - 100, 960 - 10 - 50, 100, 50}},
        {"3:4 by height", 1200, 1600, {}, 1600 / 1920.0f, {1200 - 1600 / 1920.0f * 220, 1600 - 1600 / 1920.0f * 120,
                                                          1600 / 1920.0f * 200, 1600 / 1920.0f * 100}},
        {"a tall phone by width", 390, 844, {}, 390 / 1080.0f, {390 - 390 / 1080.0f * 220, 844 - 390 / 1080.0f * 120,
                                                                390 / 1080.0f * 200, 390 / 1080.0f * 100}},
        {"a notch and a home bar", 390, 844, {.left = 0, .top = 47, .right = 0, .bottom = 34}, 390 / 1080.0f,
         {390 - 390 / 1080.0f * 220, 844 - 47 - 390 / 1080.0f * 120, 390 / 1080.0f * 200, 390 / 1080.0f * 100}},
    };
    for (const Case& each : cases) {
        testing_support::TestWorld test;
        // The size goes first because the insets are limited by the current screen.
        test.world.SetScreenSize(each.width, each.height);
        test.world.SetSafeArea(each.insets);
        EXPECT_NEAR(engine::InterfaceScale(test.world), each.scale, 1e-5f) << each.what;
        auto& rect = test.world.CreateObject("Corner").AddComponent<engine::RectTransform>();
        // Equal anchors pin the rectangle to one point, so sizeDelta is its full size. With the
        // pivot in the same corner, anchoredPosition moves the rectangle's own top-right corner,
        // and negative values move it inwards.
        rect.anchorMin = rect.anchorMax = {1, 1};
        rect.pivot = {1, 1};
        rect.anchoredPosition = {-20, -20};
        rect.sizeDelta = {200, 100};
        ExpectRect(rect.Rect(), each.corner, each.what);
    }
}

TEST(RectTransform, ABackdropCoversTheWholeScreenWhileItsSiblingsKeepToTheSafeArea) {
    testing_support::TestWorld test;
    test.world.SetScreenSize(390, 844);
    test.world.SetSafeArea({.left = 0, .top = 47, .right = 0, .bottom = 34});
    auto& page = test.world.CreateObject("Page").AddComponent<engine::RectTransform>();
    page.anchorMin = {0, 0};
    page.anchorMax = {1, 1};
    page.sizeDelta = {0, 0};
    engine::SceneObject& backdropObject = test.world.CreateObject("Backdrop");
    backdropObject.SetParent(&page.Object());
    auto& backdrop = backdropObject.AddComponent<engine::RectTransform>();
    backdrop.anchorMin = {0, 0};
    backdrop.anchorMax = {1, 1};
    backdrop.sizeDelta = {0, 0};
    // Without this flag the backdrop's stretched anchors would give it the page's rectangle, which
    // stops at the insets.
    backdrop.coversScreen = true;
    ExpectRect(page.Rect(), {0, 34, 390, 844 - 47 - 34}, "the page");
    ExpectRect(backdrop.Rect(), {0, 0, 390, 844}, "its backdrop");
}

TEST(World, SafeAreaInsetsNeverCrossAndFollowTheScreenSize) {
    testing_support::TestWorld test;
    test.world.SetScreenSize(100, 200);
    // Opposite insets add up to more than the screen. Left and bottom keep their values and the
    // other side gives way until one unit is left: right is 100 - 1 - 80 = 19 and top is 200 - 1 -
    // 150 = 49.
    test.world.SetSafeArea({.left = 80, .top = 150, .right = 80, .bottom = 150});
    EXPECT_EQ(test.world.SafeArea(), (engine::SafeAreaInsets{.left = 80, .top = 49, .right = 19, .bottom = 150}));
    test.world.SetSafeArea({.left = -5, .top = 10, .right = 0, .bottom = 0});
    EXPECT_EQ(test.world.SafeArea(), (engine::SafeAreaInsets{.left = 0, .top = 10, .right = 0, .bottom = 0}));
    // A smaller screen limits the stored insets again: a top of 10 no longer fits a height of 8
    // and drops to 8 - 1 = 7.
    test.world.SetScreenSize(50, 8);
    EXPECT_EQ(test.world.SafeArea(), (engine::SafeAreaInsets{.left = 0, .top = 7, .right = 0, .bottom = 0}));
}

// A centred grid puts its block of rows in the middle of its rectangle; a short row keeps the
// places of a full one, so a hand dealt card by card does not shift sideways.
TEST(GridLayout, ACentredGridCentresItsRowsAndKeepsAShortRowsPlaces) {
    testing_support::TestWorld test;
    test.world.SetScreenSize(1080, 1920);
    engine::SceneObject& object = test.world.CreateObject("Grid");
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.sizeDelta = {1000, 900};
    auto& grid = object.AddComponent<engine::GridLayout>();
    grid.cellSize = {300, 400};
    grid.spacing = {40, 40};
    grid.columns = 2;
    grid.centred = true;
    for (int index = 0; index < 3; ++index) {
        engine::SceneObject& cell = test.world.CreateObject("Cell");
        cell.SetParent(&object);
        cell.AddComponent<engine::RectTransform>();
    }
    grid.Arrange();
    // Block: 640 wide (2 × 300 + 40), 840 high (2 × 400 + 40), in a 1000 × 900 rectangle.
    const float left = (1000 - 640) / 2.0f, top = (900 - 840) / 2.0f;
    // These are cell centres measured from the rectangle's top-left corner, with left 180 and top
    // 30: (330, -230), (670, -230) and (330, -670). Centring the short row on its own would put
    // the last cell at x = 500.
    const engine::Vector2 expected[] = {
        {left + 150, -(top + 200)}, {left + 340 + 150, -(top + 200)}, {left + 150, -(top + 440 + 200)}};
    for (int index = 0; index < 3; ++index) {
        const engine::Vector2 position = object.Children()[index]->GetComponent<engine::RectTransform>()->anchoredPosition;
        EXPECT_NEAR(position.x, expected[index].x, 0.01f) << index;
        EXPECT_NEAR(position.y, expected[index].y, 0.01f) << index;
    }
}

}  // namespace

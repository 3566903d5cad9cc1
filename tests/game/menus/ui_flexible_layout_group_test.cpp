/*
 * Checks how UIFlexibleLayoutGroup derives a grid's cell size from its panel and, when asked,
 * moves a panel edge to suit the number of children. The fields are set before the first frame,
 * the work happens in that frame, and the tests then read the grid, the panel and the children.
 * One test goes on to change the children and the frame to show that the result is not worked out
 * again.
 */
#include "game/menus/ui_flexible_layout_group.h"

#include <gtest/gtest.h>

#include "engine/ui/grid_layout.h"
#include "engine/ui/grid_padding.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/test_world.h"

namespace {

// None switches useElasticClamping off; the other two switch it on and choose the direction
// through clampingX.
enum class Stretch { None, Horizontal, Vertical };

// One row of the table: the settings and number of children that go in, then the cell and panel
// size expected after a frame. A count of 0 in rows or coloumns means that it is not fixed.
struct Case {
    const char* what;
    int rows;
    int coloumns;
    bool square;
    Stretch stretch;
    int children;
    engine::Vector2 cell;
    engine::Vector2 panel;
};

// A 1000 × 500 frame on a 1080 × 1920 screen (one reference pixel per pixel) and a panel stretched
// over it with edge offsets of 0. The grid has padding 10 left and right and 5 top and bottom,
// spacing (20, 10) and authored cells of 100 × 60.
TEST(UIFlexibleLayoutGroup, SizesTheCellsOnceAndStretchesThePanelToItsChildren) {
    // Four columns give (1000 − 20) / 4 − 20 = 225, and two rows give (500 − 10) / 2 − 10 = 235.
    // With no count the cell is 100 − 20 by 60 − 10. The vertical stretch counts all children in
    // one line, 8 × (50 + 10) = 480, even with four columns. In the last case the squared cell is
    // 80 high, yet the panel is still 480 and not 8 × 90 = 720.
    const Case cases[] = {
        {"four columns fill the width", 0, 4, false, Stretch::None, 2, {225, 50}, {1000, 500}},
        {"no fixed count keeps the authored cells less the spacing", 0, 0, false, Stretch::None, 2, {80, 50}, {1000, 500}},
        {"two rows fill the height", 2, 0, false, Stretch::None, 2, {80, 235}, {1000, 500}},
        {"square cells of the height", 2, 0, true, Stretch::None, 2, {235, 235}, {1000, 500}},
        {"both counts fixed stay unsquared", 2, 3, true, Stretch::None, 2, {(1000 - 20) / 3.0f - 20, 235}, {1000, 500}},
        {"square cells of the width", 0, 4, true, Stretch::None, 2, {225, 225}, {1000, 500}},
        {"vertical stretch to eight children", 0, 4, false, Stretch::Vertical, 8, {225, 50}, {1000, 480}},
        {"horizontal stretch to three children", 0, 4, false, Stretch::Horizontal, 3, {225, 50}, {3 * 245 + 10, 500}},
        {"the stretch uses the cells before squaring", 0, 0, true, Stretch::Vertical, 8, {80, 80}, {1000, 480}},
    };
    // A world for each case, so that no cell size or moved edge carries over into the next.
    for (const Case& each : cases) {
        testing_support::TestWorld test;
        engine::World& world = test.world;
        engine::SceneObject& frame = world.CreateObject("Frame");
        frame.AddComponent<engine::RectTransform>().sizeDelta = {1000, 500};
        engine::SceneObject& panel = world.CreateObject("Panel");
        panel.SetParent(&frame);
        auto& rect = panel.AddComponent<engine::RectTransform>();
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 1};
        rect.sizeDelta = {0, 0};
        auto& grid = panel.AddComponent<engine::GridLayout>();
        grid.cellSize = {100, 60};
        grid.spacing = {20, 10};
        grid.columns = 4;
        auto& padding = panel.AddComponent<engine::GridPadding>();
        padding.left = padding.right = 10;
        padding.top = padding.bottom = 5;
        engine::RectTransform* firstChild = nullptr;
        for (int index = 0; index < each.children; ++index) {
            engine::SceneObject& child = world.CreateObject("Cell");
            child.SetParent(&panel);
            auto& childRect = child.AddComponent<engine::RectTransform>();
            // One child is enough to check, since cellSize is a single value for the whole grid.
            if (!firstChild) firstChild = &childRect;
        }
        // Adding the component computes nothing that matters yet: the fields below still count
        // because they are set before the first frame.
        auto& layout = panel.AddComponent<game::UIFlexibleLayoutGroup>();
        layout.rows = each.rows;
        layout.coloumns = each.coloumns;
        layout.restrictToSquare = each.square;
        layout.useElasticClamping = each.stretch != Stretch::None;
        layout.clampingX = each.stretch == Stretch::Horizontal;
        test.RunFrames(1);

        // The tolerance is for cases such as three columns, where 980 / 3 − 20 has no exact float.
        EXPECT_NEAR(grid.cellSize.x, each.cell.x, 1e-3f) << each.what;
        EXPECT_NEAR(grid.cellSize.y, each.cell.y, 1e-3f) << each.what;
        const engine::ScreenRect shown = rect.Rect();
        EXPECT_NEAR(shown.width, each.panel.x, 1e-3f) << each.what;
        EXPECT_NEAR(shown.height, each.panel.y, 1e-3f) << each.what;
        EXPECT_EQ(layout.rect, &rect);
        ASSERT_NE(firstChild, nullptr);
        EXPECT_EQ(firstChild->sizeDelta, grid.cellSize) << each.what << ": the children take the new cells";
    }
}

TEST(UIFlexibleLayoutGroup, TheVerticalStretchMovesOnlyTheBottomEdgeAndNothingIsRecomputed) {
    testing_support::TestWorld test;
    engine::World& world = test.world;
    engine::SceneObject& frame = world.CreateObject("Frame");
    frame.AddComponent<engine::RectTransform>().sizeDelta = {600, 500};
    engine::SceneObject& panel = world.CreateObject("Panel");
    panel.SetParent(&frame);
    auto& rect = panel.AddComponent<engine::RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    auto& grid = panel.AddComponent<engine::GridLayout>();
    grid.cellSize = {100, 60};
    grid.spacing = {0, 10};
    for (int index = 0; index < 8; ++index) world.CreateObject("Cell").SetParent(&panel);
    auto& layout = panel.AddComponent<game::UIFlexibleLayoutGroup>();
    // The stretch flags are left alone, so this test also relies on the vertical stretch being the
    // default.
    layout.rows = 0;
    layout.coloumns = 0;
    // Read before the first frame, because that frame moves the edge.
    const engine::ScreenRect before = rect.Rect();
    test.RunFrames(1);

    // 500 − 60 × 8 = 20: the bottom edge rises by 20 and the other three stay.
    const engine::ScreenRect after = rect.Rect();
    // The rectangle's y is its bottom edge and grows upwards, so y + height on the next line is
    // the top edge.
    EXPECT_NEAR(after.y, before.y + 20, 1e-3f);
    EXPECT_NEAR(after.y + after.height, before.y + before.height, 1e-3f);
    EXPECT_NEAR(after.x, before.x, 1e-3f);
    EXPECT_NEAR(after.width, before.width, 1e-3f);

    // Nine children would ask for 9 × 60 = 540. The offset of 20 stays instead, so in a frame of
    // 800 the panel is 780 high.
    world.CreateObject("Late cell").SetParent(&panel);
    frame.GetComponent<engine::RectTransform>()->sizeDelta = {600, 800};
    test.RunFrames(2);
    EXPECT_NEAR(rect.Rect().height, 780, 1e-3f) << "a later child or panel size changes neither offset";
    // The width keeps 100 because the horizontal spacing is 0. Taking the spacing off a second
    // time would leave a height of 40.
    EXPECT_EQ(grid.cellSize, (engine::Vector2{100, 50}));
}

TEST(UIFlexibleLayoutGroup, APanelWithoutAGridSaysSo) {
    testing_support::TestWorld test;
    engine::SceneObject& panel = test.world.CreateObject("Panel");
    panel.AddComponent<engine::RectTransform>();
    // The rectangle is there and only the grid is absent; the one message names both.
    panel.AddComponent<game::UIFlexibleLayoutGroup>();
    test.RunFrames(1);
    EXPECT_TRUE(test.GetLog().Contains("UIFlexibleLayoutGroup needs a GridLayout and a RectTransform on its panel"));
}

}  // namespace

/*
 * Derives the grid's cell size in a single pass: it measures the panel, takes off padding and
 * spacing, then writes the result to the grid. The stretch and the square option both work from
 * that result, and the grid is arranged last. Width and height are measured before the stretch
 * moves an edge, so they describe the unstretched panel throughout.
 */
#include "game/menus/ui_flexible_layout_group.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/grid_padding.h"
#include "engine/ui/rect_offsets.h"
#include "engine/ui/rect_transform.h"

namespace game {

void UIFlexibleLayoutGroup::OnFirstFrame() {
    engine::World& world = GetWorld();
    engine::GridLayout* grid = Object().GetComponent<engine::GridLayout>();
    rect = Object().GetComponent<engine::RectTransform>();
    if (!grid || !rect) {
        world.GetLog().Error("UIFlexibleLayoutGroup needs a GridLayout and a RectTransform on its panel");
        return;
    }
    // A negative count would pass the `!= 0` tests below and give a negative cell size, so it
    // becomes 0 here.
    if (rows < 0 || coloumns < 0) {
        world.GetLog().Warning("UIFlexibleLayoutGroup treats a negative count of rows or columns as not fixed");
        if (rows < 0) rows = 0;
        if (coloumns < 0) coloumns = 0;
    }
    const engine::GridPadding* padding = Object().GetComponent<engine::GridPadding>();
    const float paddingLeft = padding ? static_cast<float>(padding->left) : 0;
    const float paddingRight = padding ? static_cast<float>(padding->right) : 0;
    const float paddingTop = padding ? static_cast<float>(padding->top) : 0;
    const float paddingBottom = padding ? static_cast<float>(padding->bottom) : 0;

    // The grid works in reference pixels; the rectangle reports screen pixels.
    const engine::ScreenRect onScreen = rect->Rect();
    const float toReference = 1 / engine::InterfaceScale(world);
    const float width = onScreen.width * toReference;
    const float height = onScreen.height * toReference;

    // Width 1000, padding 20 + 20, 4 columns and spacing 10 give 960 / 4 - 10 = 230.
    const float cellWidth = coloumns != 0
                                ? (width - (paddingLeft + paddingRight)) / static_cast<float>(coloumns) - grid->spacing.x
                                : grid->cellSize.x - grid->spacing.x;
    const float cellHeight = rows != 0
                                 ? (height - (paddingTop + paddingBottom)) / static_cast<float>(rows) - grid->spacing.y
                                 : grid->cellSize.y - grid->spacing.y;
    grid->cellSize = {cellWidth, cellHeight};

    if (useElasticClamping) {
        const float children = static_cast<float>(Object().Children().size());
        if (clampingX) {
            engine::Vector2 upperRight = engine::OffsetMax(*rect);
            // With those numbers, 6 children need 240 * 6 = 1440, so the offset becomes 1440 -
            // 1000 + 20 = 460.
            upperRight.x = (cellWidth + grid->spacing.x) * children - width + paddingRight;
            engine::SetOffsetMax(*rect, upperRight);
        } else {
            engine::Vector2 lowerLeft = engine::OffsetMin(*rect);
            lowerLeft.y = height - (grid->spacing.y + cellHeight) * children;
            engine::SetOffsetMin(*rect, lowerLeft);
        }
    }

    // The stretch above has already used the unsquared cells.
    if (restrictToSquare) {
        // The fixed count decides the side; with both fixed, the cells keep their two sizes.
        if (rows != 0 && coloumns == 0)
            grid->cellSize = {cellHeight, cellHeight};
        else if (rows == 0)
            grid->cellSize = {cellWidth, cellWidth};
    }

    // Comes last because the cell size and panel edges are final here.
    grid->Arrange();
}

}  // namespace game

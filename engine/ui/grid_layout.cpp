#include "engine/ui/grid_layout.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Vector2 GridLayout::CellPosition(int index, int count) const {
    const int perRow = std::max(columns, 1);
    const int column = index % perRow;
    const int row = index / perRow;
    Vector2 position{column * (cellSize.x + spacing.x) + cellSize.x * 0.5f, -(row * (cellSize.y + spacing.y) + cellSize.y * 0.5f)};
    const auto* rect = Object().GetComponent<RectTransform>();
    if (centred && rect && count > 0) {
        // The block of full rows, with spacing between cells only, centred in the rectangle. A short
        // row keeps the places of a full one, so cells dealt one by one never move sideways.
        const World& world = GetWorld();
        const ScreenRect area = rect->Rect();
        const float scale = InterfaceScale(world);
        const float width = area.width / scale, height = area.height / scale;
        const int rows = (count + perRow - 1) / perRow;
        const float rowWidth = perRow * cellSize.x + (perRow - 1) * spacing.x;
        const float blockHeight = rows * cellSize.y + (rows - 1) * spacing.y;
        position.x += (width - rowWidth) * 0.5f;
        position.y -= (height - blockHeight) * 0.5f;
    }
    return position;
}

void GridLayout::Arrange() {
    int count = 0;
    for (SceneObject* child : Object().Children())
        if (child->IsActiveSelf()) ++count;
    int index = 0;
    for (SceneObject* child : Object().Children()) {
        if (!child->IsActiveSelf()) continue;
        if (auto* rect = child->GetComponent<RectTransform>()) {
            rect->anchorMin = rect->anchorMax = {0, 1};
            rect->pivot = {0.5f, 0.5f};
            rect->sizeDelta = cellSize;
            rect->anchoredPosition = CellPosition(index, count);
        }
        ++index;
    }
}

}  // namespace engine

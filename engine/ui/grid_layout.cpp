#include "engine/ui/grid_layout.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Vector2 GridLayout::CellPosition(int index) const {
    const int perRow = std::max(columns, 1);
    const int column = index % perRow;
    const int row = index / perRow;
    return {column * (cellSize.x + spacing.x) + cellSize.x * 0.5f, -(row * (cellSize.y + spacing.y) + cellSize.y * 0.5f)};
}

void GridLayout::Arrange() {
    int index = 0;
    for (SceneObject* child : Object().Children()) {
        if (!child->IsActiveSelf()) continue;
        if (auto* rect = child->GetComponent<RectTransform>()) {
            rect->anchorMin = rect->anchorMax = {0, 1};
            rect->pivot = {0.5f, 0.5f};
            rect->sizeDelta = cellSize;
            rect->anchoredPosition = CellPosition(index);
        }
        ++index;
    }
}

}  // namespace engine

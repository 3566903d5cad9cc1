#pragma once

#include "engine/core/component.h"
#include "engine/math/vector3.h"

namespace engine {

// Lays out the active children of its object in rows of `columns` cells, left to right and top to
// bottom, starting at the object's top-left corner, or, when centred, with the block of rows
// centred in the object's rectangle (a short row keeps a full row's places, from the left). Sizes
// are in reference pixels.
class GridLayout : public ComponentOf<GridLayout> {
public:
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    int columns = 1;
    bool centred = false;

    // Places the children's rectangles now; the interface layer calls it when the children change.
    void Arrange();
    // The anchored position of cell `index` (of `count` cells), relative to the top-left corner.
    Vector2 CellPosition(int index, int count = 0) const;
};

}  // namespace engine

#pragma once

#include "engine/core/component.h"

namespace engine {

// The padding inside the edges of a grid layout's panel, in reference pixels, on the same object as
// its GridLayout. Layout helpers that size a grid's cells to fill its panel read it; a panel without
// one has no padding.
class GridPadding : public ComponentOf<GridPadding> {
public:
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

}  // namespace engine

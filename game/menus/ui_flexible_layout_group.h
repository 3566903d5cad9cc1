#pragma once

#include "engine/core/component.h"

namespace engine {
class RectTransform;
}

namespace game {

// Sizes the cells of a grid layout once, at its first frame, so that a fixed number of rows and
// columns fills the panel whatever the screen size; optionally stretches the panel to fit all its
// children, and optionally makes the cells square. Nothing is recomputed later: children added
// afterwards or a later change of the panel's size leave the cells and the stretch as they are.
//
// Scene: put it on a panel that carries an engine::RectTransform and an engine::GridLayout (set the
// grid's columns and spacing as the panel needs) and, for padding, an engine::GridPadding; set rows,
// coloumns, useElasticClamping, clampingX and restrictToSquare. Sizes are reference pixels.
class UIFlexibleLayoutGroup : public engine::ComponentOf<UIFlexibleLayoutGroup> {
public:
    // Rows that must fill the panel's height; 0 leaves the authored cell height (less the spacing).
    int rows = 1;
    // Columns that must fill the panel's width; 0 leaves the authored cell width (less the spacing).
    int coloumns = 1;
    // After sizing the cells, stretch the panel to fit all its children.
    bool useElasticClamping = true;
    // Stretch horizontally (true) or vertically (false).
    bool clampingX = false;
    bool restrictToSquare = false;
    // The panel's own rectangle, taken at the first frame.
    engine::RectTransform* rect = nullptr;

protected:
    void OnFirstFrame() override;
};

}  // namespace game

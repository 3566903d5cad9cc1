#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/math/color.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

// A line (or a few) of text drawn in the interface with the game's font.
class Label : public ComponentOf<Label> {
public:
    std::string text;
    float fontSize = 60;
    Color color = Color::White();
    TextAlignment alignment = TextAlignment::Center;
    // A rim drawn around every glyph, in reference pixels, so that text stays legible over moving
    // water and busy art; 0 draws none.
    float outlineWidth = 0;
    Color outlineColor = Color::FromBytes(20, 32, 56);
    // When above 0, the label is that many rows of equal height from its top, one line of text
    // centred in each, so that a column of entries lines up with controls placed beside its
    // rows whatever the label's height; 0 stacks the lines at the font's spacing, centred.
    int rows = 0;
};

}  // namespace engine

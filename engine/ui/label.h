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
};

}  // namespace engine

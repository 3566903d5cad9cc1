#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/math/color.h"

namespace engine {

// Draws one sprite (an image of the art atlas, by name) at its object's transform. Higher
// `drawOrder` draws later, on top; ties keep creation order.
class SpriteRenderer : public ComponentOf<SpriteRenderer> {
public:
    std::string sprite;
    Color color = Color::White();
    int drawOrder = 0;
    bool flipX = false;
    // The picture turned inside its object by this many quarter turns anticlockwise, for art drawn
    // facing another way than its object moves (a missile's nose drawn along +x, flying along +y).
    // Drawing only: the object's transform, and so the round, is the same either way.
    int quarterTurns = 0;
    // Size of the sprite in world units at scale 1.
    float width = 1;
    float height = 1;
};

}  // namespace engine

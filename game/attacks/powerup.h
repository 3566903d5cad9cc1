#pragma once

#include "engine/core/component.h"

namespace game {

// A scene component without fields or behaviour. The type is kept for scenes that carry it;
// nothing in the game reads it.
class Powerup : public engine::ComponentOf<Powerup> {};

}  // namespace game

#pragma once

#include "game/cards/card_option.h"

namespace game {

// The missile card: a tap that hits may launch homing missiles. The tap attack reads both numbers
// when the round starts.
class MissileCard : public engine::ComponentOf<MissileCard, CardOption> {
public:
    // Chance per tap hit, a fraction from 0 to 1.
    float MissileSpawnPercent = 0.1f;
    // Missiles launched by one such hit.
    int MissileAmount = 2;
};

}  // namespace game

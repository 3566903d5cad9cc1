#pragma once

#include "game/cards/card_option.h"

namespace game {

// The larger-reach card: the tap's hit radius and the tap particle's emission radius become
// 0.1 × ClickRadiusMultiplier. The tap attack reads it when the round starts, the tap particle when
// one is created.
class ClickHitboxCard : public engine::ComponentOf<ClickHitboxCard, CardOption> {
public:
    float ClickRadiusMultiplier = 2.0f;
};

}  // namespace game

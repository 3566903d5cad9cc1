#pragma once

#include "game/cards/card_option.h"

namespace game {

// The slow card: sharks swim slower. A shark finds the card when its object is created and
// multiplies its speed by SlowMultiplier at the start of each swim.
class SlowerSharksCard : public engine::ComponentOf<SlowerSharksCard, CardOption> {
public:
    float SlowMultiplier = 0.7f;
};

}  // namespace game

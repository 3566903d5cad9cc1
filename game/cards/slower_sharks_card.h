#pragma once
// Contract header: completed by the card-kinds work.
#include "game/cards/card_option.h"
namespace game {
class SlowerSharksCard : public engine::ComponentOf<SlowerSharksCard, CardOption> {
public:
    float SlowMultiplier = 0.7f;
};
}  // namespace game

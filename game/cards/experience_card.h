#pragma once
// Contract header: completed by the card-kinds work.
#include "game/cards/card_option.h"
namespace game {
class ExperienceCard : public engine::ComponentOf<ExperienceCard, CardOption> {
public:
    float ExpMult = 2.0f;
};
}  // namespace game

#pragma once

#include "game/cards/card_option.h"

namespace game {

// The experience card: the round's score turns into more experience. The game manager keeps
// ExpMult when the round starts (1 without the card).
class ExperienceCard : public engine::ComponentOf<ExperienceCard, CardOption> {
public:
    float ExpMult = 2.0f;
};

}  // namespace game

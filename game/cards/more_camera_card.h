#pragma once

#include "game/cards/card_option.h"

namespace game {

// The camera card: the round gets more camera flashes. The flash button adds them when the round
// starts.
class MoreCameraCard : public engine::ComponentOf<MoreCameraCard, CardOption> {
public:
    int AdditionalCameraFlashes = 3;
};

}  // namespace game

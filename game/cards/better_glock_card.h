#pragma once

#include "game/cards/card_option.h"

namespace game {

// The better-gun card: a gun handed out while it is active has more shots, and each of its hits
// adds more to the hit spree. The gun reads both numbers itself.
class BetterGlockCard : public engine::ComponentOf<BetterGlockCard, CardOption> {
public:
    // Added to a gun's remaining shots every time a gun object is enabled while the card is active.
    int AdditionalShots = 5;
    // A gun hit adds this on top of the gun's usual 2 to the hit spree.
    int AdditionalCombo = 2;
};

}  // namespace game

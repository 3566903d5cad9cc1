#pragma once

#include "game/cards/card_option.h"

namespace game {

// The pump card: picking it unlocks the "PumpShark" skin for good, and the card is never dealt
// again.
class UnlockPumpCard : public engine::ComponentOf<UnlockPumpCard, CardOption> {
public:
    static constexpr const char* UnlockedPumpKey = "UnlockedPump";

    // Picks the card as every card does, then stores the unlock at once, before the round starts,
    // so that it holds whatever happens in the round.
    void SelectCard() override;
    // Once the pump skin is unlocked the card is never dealt again.
    bool AlreadyEarned(engine::World& world) const override;
};

}  // namespace game

#include "game/cards/unlock_pump_card.h"

#include "engine/core/world.h"
#include "engine/storage/preferences.h"

namespace game {

void UnlockPumpCard::SelectCard() {
    CardOption::SelectCard();
    GetWorld().Prefs().SetInt(UnlockedPumpKey, 1);
}

bool UnlockPumpCard::AlreadyEarned(engine::World& world) const { return world.Prefs().GetInt(UnlockedPumpKey) == 1; }

}  // namespace game

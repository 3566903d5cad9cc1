#include "game/cards/combo_card.h"

#include "engine/core/state_hash.h"
#include "engine/core/world.h"
#include "game/flow/game_manager.h"

namespace game {

void ComboCard::OnFirstFrame() {
    // Every dealt combo card subscribes, picked or not: it is dealt before the pick is known. The
    // event skips a card destroyed by a re-deal.
    if (GameManager* manager = GameManager::Instance(GetWorld())) {
        manager->OnSharkKilled.Subscribe(*this, &ComboCard::Instance_OnSharkKilled, "ComboCard.Instance_OnSharkKilled");
    } else {
        GetWorld().GetLog().Error("A combo card was dealt without a GameManager");
    }
}

void ComboCard::Instance_OnSharkKilled(float timeToKill, bool /*clicked*/) {
    if (!IsActive) return;
    GameManager& manager = *GameManager::Instance(GetWorld());
    // Equal counts as quick here, while the score's double bonus needs strictly less.
    if (timeToKill <= manager.doubleTime) {
        stackingTimer_.Reset();
        stackingDoubleTimer = 0;
        const int quickKillsBefore = comboNumber;
        comboNumber = quickKillsBefore + 1;
        if (quickKillsBefore % 4 == 0) {
            // The spree display shows the bonus at its next refresh.
            manager.hitSpree += extraCombo;
            extraCombo += 1;
        }
    } else {
        extraCombo = 0;
    }
}

void ComboCard::OnFrame() {
    if (!IsActive) return;
    const GameManager* manager = GameManager::Instance(GetWorld());
    if (!manager) return;
    stackingTimer_.AddFrame(GetWorld().GetClock());
    stackingDoubleTimer = stackingTimer_.Seconds();
    if (stackingDoubleTimer >= manager->doubleTime) {
        stackingTimer_.Reset();
        stackingDoubleTimer = 0;
        extraCombo = 0;
    }
}

void ComboCard::AddToStateHash(engine::StateHasher& hasher) const {
    hasher.Add(stackingDoubleTimer);
}

}  // namespace game

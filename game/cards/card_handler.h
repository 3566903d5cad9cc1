#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace game {

class AdsManager;
class CardOption;

// The card panel's dealer. When the round scene starts it deals three different cards from its
// templates, one a second, then shows the advert panel; one watched advert deals the hand again.
// Picking a card locks the panel and starts the round three seconds later. The panel's object also
// carries an animator with the trigger "ClosePanel" and a panel group over all its controls.
class CardHandler : public engine::ComponentOf<CardHandler> {
public:
    // The cards that can be dealt; the first entry is the pump-unlock card.
    std::vector<engine::Handle<CardOption>> allCards;
    // Dealt cards are created under this object, inside the card panel.
    engine::Handle<engine::SceneObject> cardParent;
    // The advert panel, hidden until the end of the first deal and again once it has re-dealt.
    engine::Handle<engine::SceneObject> adPanel;
    // The templates of the current deal, in the order drawn.
    std::vector<engine::Handle<CardOption>> cardOptions;
    engine::Handle<AdsManager> adsManager;
    // The advert re-deal has happened; it happens at most once.
    bool shuffled = false;

    // Marks the card as picked and ends the card phase.
    void SelectedCard(CardOption& card);
    // Handler of AdsManager::OnAdFinished while the cards are on offer.
    void CardHandler_OnAdFinished(bool watched);
    // Draws the templates of one deal into cardOptions.
    void PickRandomCards();

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    static constexpr int cardsPerDeal = 3;

    engine::Routine GenerateCards();
    engine::Routine ClosePanelAndStartGame();
    void DealCard(CardOption& cardTemplate);
};

}  // namespace game

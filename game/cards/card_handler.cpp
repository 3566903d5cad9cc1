#include "game/cards/card_handler.h"

#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/rendering/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/panel_group.h"
#include "game/adverts/ads_manager.h"
#include "game/cards/card_option.h"
#include "game/flow/game_manager.h"

namespace game {

void CardHandler::OnCreate() { cardOptions.reserve(cardsPerDeal); }

void CardHandler::OnFirstFrame() {
    engine::World& world = GetWorld();
    // A card whose reward was earned in an earlier round (the pump card) is not dealt again.
    std::erase_if(allCards, [&world](const engine::Handle<CardOption>& card) {
        const CardOption* option = card.Get();
        return option && option->AlreadyEarned(world);
    });
    StartRoutine("GenerateCards", GenerateCards());
    adsManager.Reset(world.FindFirst<AdsManager>());
    if (AdsManager* manager = adsManager.Get())
        manager->OnAdFinished.Subscribe(*this, &CardHandler::CardHandler_OnAdFinished, "CardHandler_OnAdFinished");
    else
        world.GetLog().Error("No AdsManager in the scene");
}

void CardHandler::PickRandomCards() {
    cardOptions.clear();
    const int available = static_cast<int>(allCards.size());
    // With fewer templates than a hand holds, drawing distinct cards could never finish; the hand
    // is dealt short instead of freezing the card panel.
    int handSize = cardsPerDeal;
    if (available < cardsPerDeal) {
        GetWorld().GetLog().Error("Too few cards to deal a full hand");
        handSize = available;
    }
    std::array<int, cardsPerDeal> drawn{};
    int drawnCount = 0;
    engine::Random& random = GetWorld().GetRandom();
    while (drawnCount < handSize) {
        const int index = random.Range(0, available);
        bool seen = false;
        for (int earlier = 0; earlier < drawnCount; ++earlier) seen = seen || drawn[earlier] == index;
        if (seen) continue;
        drawn[drawnCount++] = index;
        cardOptions.push_back(allCards[static_cast<std::size_t>(index)]);
    }
}

engine::Routine CardHandler::GenerateCards() {
    PickRandomCards();
    co_await engine::WaitSeconds{1};
    // By index: a re-deal that starts while this deal is still running refills the list in place.
    for (std::size_t index = 0; index < cardOptions.size(); ++index) {
        if (CardOption* cardTemplate = cardOptions[index].Get()) DealCard(*cardTemplate);
        co_await engine::WaitSeconds{1};
    }
    if (!shuffled)
        if (engine::SceneObject* panel = adPanel.Get()) panel->SetActive(true);
}

void CardHandler::DealCard(CardOption& cardTemplate) {
    engine::World& world = GetWorld();
    engine::SceneObject& card = world.Instantiate(cardTemplate.Object());
    card.SetParent(cardParent.Get(), engine::KeepWorldPlacement::No);
    // A copied template loses its event subscriptions, so the card's press control is bound to
    // the dealt card here.
    CardOption* option = card.GetComponent<CardOption>();
    engine::Button* button = card.GetComponentInChildren<engine::Button>();
    if (option && button) button->OnClick.Subscribe(*option, &CardOption::SelectCard, "SelectCard");
}

void CardHandler::CardHandler_OnAdFinished(bool watched) {
    if (!watched || shuffled) return;
    shuffled = true;
    // The one re-deal is used up: its offer goes, so that it cannot play another advert for nothing.
    if (engine::SceneObject* panel = adPanel.Get()) panel->SetActive(false);
    // The later a card lies in the row, the sooner it goes: 0.2, 0.133, 0.089 s.
    if (engine::SceneObject* parent = cardParent.Get()) {
        double delay = 0.3;
        for (engine::SceneObject* child : parent->Children()) {
            delay = delay + delay / -3.0;
            GetWorld().Destroy(*child, delay);
        }
    }
    StartRoutine("GenerateCards", GenerateCards());
}

void CardHandler::SelectedCard(CardOption& card) {
    card.IsActive = true;
    if (engine::PanelGroup* group = Object().GetComponent<engine::PanelGroup>()) group->interactable = false;
    // Adverts finished after the pick no longer deal again.
    if (AdsManager* manager = adsManager.Get()) manager->OnAdFinished.Unsubscribe(*this);
    StartRoutine("ClosePanelAndStartGame", ClosePanelAndStartGame());
}

engine::Routine CardHandler::ClosePanelAndStartGame() {
    co_await engine::WaitSeconds{1};
    if (engine::Animator* animator = Object().GetComponent<engine::Animator>()) animator->SetTrigger("ClosePanel");
    co_await engine::WaitSeconds{2};
    if (GameManager* manager = GameManager::Instance(GetWorld())) manager->StartGame();
}

}  // namespace game

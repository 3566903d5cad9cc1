#pragma once

#include "engine/core/component.h"

namespace engine {
class World;
}

namespace game {

// Base of every upgrade card: a component on the card's own scene object, which also carries an
// animator with the trigger "Selected" and a press control. A dealt card stays an enabled scene
// object for the whole round, so that the parts that read a card kind can find it by scene search;
// they apply its effect only when IsActive is set.
class CardOption : public engine::ComponentOf<CardOption> {
public:
    // Set only by CardHandler::SelectedCard when the player picks this card; never cleared.
    bool IsActive = false;

    // The card's press control calls this: plays the interface click, hands the card to the
    // scene's card handler and starts the card's "Selected" animation.
    virtual void SelectCard();
    // A card whose reward is kept for good is not dealt once the player has it, wherever its kind
    // stands in the card table. Asked of the card templates when a hand is first dealt.
    virtual bool AlreadyEarned(engine::World&) const { return false; }
};

}  // namespace game

#pragma once
// Contract header: completed by the card-hand work.
#include "engine/core/component.h"
namespace game {
class CardOption : public engine::ComponentOf<CardOption> {
public:
    bool IsActive = false;
    virtual void SelectCard();
};
}  // namespace game

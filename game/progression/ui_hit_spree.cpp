#include "game/progression/ui_hit_spree.h"

#include <string>

#include "engine/rendering/animator.h"
#include "engine/ui/label.h"
#include "game/flow/game_manager.h"

namespace game {

void UIHitSpree::UpdateHitSpree() {
    const GameManager* gameManager = GameManager::Instance(GetWorld());
    if (!gameManager) return;
    const int spree = gameManager->hitSpree;
    if (engine::Label* label = spreeText.Get()) label->text = std::to_string(spree) + "x";
    if (spree == 0)
        if (engine::Animator* counter = animator.Get()) counter->SetTrigger("Reset");
}

}  // namespace game

#include "game/cards/card_option.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/rendering/animator.h"
#include "game/cards/card_handler.h"
#include "game/effects/audio_manager.h"

namespace game {

void CardOption::SelectCard() {
    if (AudioManager* audio = AudioManager::Instance(GetWorld())) audio->PlaySoundEffect(audio->clickSound, 1);
    if (CardHandler* handler = GetWorld().FindFirst<CardHandler>()) handler->SelectedCard(*this);
    if (engine::Animator* animator = Object().GetComponent<engine::Animator>()) animator->SetTrigger("Selected");
}

}  // namespace game

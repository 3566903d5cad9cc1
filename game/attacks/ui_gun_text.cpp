#include "game/attacks/ui_gun_text.h"

#include "engine/core/scene_object.h"
#include "engine/core/state_hash.h"
#include "engine/core/world.h"
#include "engine/rendering/animator.h"
#include "engine/ui/label.h"
#include "game/attacks/activate_gun.h"
#include "game/attacks/gun_script.h"
#include "game/attacks/powerup_manager.h"
#include "game/flow/game_manager.h"

namespace game {

void UIGunText::OnFirstFrame() {
    activateGunText = Object().GetComponentInChildren<engine::Label>();
    animator = Object().GetComponentInChildren<engine::Animator>();
    if (GameManager* manager = GameManager::Instance(GetWorld())) {
        manager->OnSharkKilled.Subscribe(*this, &UIGunText::TryActivateGun, "UIGunText.TryActivateGun");
    } else {
        GetWorld().GetLog().Error("The gun offer found no GameManager");
    }
}

void UIGunText::OnFrame() {
    coolDown_.AddFrame(GetWorld().GetClock());
    coolDownTimer = coolDown_.Seconds();
}

void UIGunText::TryActivateGun(float /*timeToKill*/, bool /*clicked*/) { DecideOffer(); }

void UIGunText::DecideOffer() {
    // The spree is read after the killed shark's own increment, before a gun hit's bonus.
    const GameManager* manager = GameManager::Instance(GetWorld());
    const bool sprees = manager && manager->hitSpree >= gunHitSpreeRequirement;
    if (sprees && coolDownTimer >= gunCooldown) {
        GunActivatible();
    } else {
        GunNotActivatible();
    }
}

void UIGunText::GunActivatible() {
    if (engine::Animator* pulse = animator.Get()) {
        // The opposite trigger is cleared first, so that one still pending cannot undo this one.
        pulse->ResetTrigger("Reset");
        pulse->SetTrigger("Breath");
    }
    // Inside this class the bare name ActivateGun means the method, so the type needs its full
    // name.
    if (::game::ActivateGun* button = gunObject.Get()) button->Object().SetActive(true);
    if (engine::Label* label = activateGunText.Get()) label->text = OfferText;
}

void UIGunText::GunNotActivatible() {
    if (engine::Animator* pulse = animator.Get()) {
        pulse->ResetTrigger("Breath");
        pulse->SetTrigger("Reset");
    }
    if (::game::ActivateGun* button = gunObject.Get()) button->Object().SetActive(false);
    if (engine::Label* label = activateGunText.Get()) label->text.clear();
}

bool UIGunText::IsOffered() const {
    const ::game::ActivateGun* button = gunObject.Get();
    return button && button->Object().IsActiveInHierarchy();
}

void UIGunText::ActivateGun() {
    coolDown_.Reset();
    coolDownTimer = 0;
    // The gun runs by itself from here on; nothing keeps a reference to it.
    if (GunScript* gun = gunTemplate.Get()) {
        gun->Get<GunScript>();
    } else {
        GetWorld().GetLog().Error("The gun offer has no gun template");
    }
    if (PowerupManager* powerups = PowerupManager::Instance(GetWorld())) {
        powerups->gunActive = true;
    } else {
        GetWorld().GetLog().Error("A gun was handed out without a PowerupManager");
    }
    // With the cooldown just restarted this withdraws the offer.
    DecideOffer();
}

void UIGunText::AddToStateHash(engine::StateHasher& hasher) const {
    hasher.Add(coolDownTimer);
}

}  // namespace game

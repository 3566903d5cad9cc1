#include "game/attacks/gun_click.h"

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/rendering/camera.h"
#include "game/attacks/click_script.h"
#include "game/attacks/i_clickable.h"
#include "game/cards/better_glock_card.h"
#include "game/effects/simple_audio_event.h"
#include "game/flow/game_manager.h"
#include "game/menus/player_settings.h"
#include "game/progression/ui_hit_spree.h"

namespace game {

void GunClick::OnCreate() {
    engine::World& world = GetWorld();
    hitSpree = world.FindFirst<UIHitSpree>();
    punchScript = world.FindFirst<ClickScript>();
    audioSource = Object().GetComponent<engine::AudioSource>();
    // A shot finds a handful of colliders at most; reserving keeps the query from allocating.
    overlaps_.reserve(16);
}

void GunClick::OnEnabled() {
    enabledInFrame_ = GetWorld().GetClock().FrameIndex();
    if (ClickScript* punch = punchScript.Get()) punch->SetEnabled(false);
    // The gun's pool is made at the first hand-out, after the round's start, so OnGameStarted never
    // reaches a gun object. The flag is therefore taken from the card at every enabling once the
    // round is running, just as GunScript takes its extra shots, and always matches the card.
    if (const GameManager* manager = GameManager::Instance(GetWorld()); manager && manager->GameStarted()) LookUpGunCard();
}

void GunClick::OnDisabled() {
    if (ClickScript* punch = punchScript.Get()) punch->SetEnabled(true);
}

void GunClick::OnFirstFrame() {
    if (GameManager* manager = GameManager::Instance(GetWorld()))
        manager->OnGameStarted.Subscribe(*this, &GunClick::Instance_OnGameStarted, "GunClick.Instance_OnGameStarted");
}

void GunClick::Instance_OnGameStarted() { LookUpGunCard(); }

void GunClick::LookUpGunCard() {
    BetterGlockCard* card = GetWorld().FindFirst<BetterGlockCard>();
    gunCard = card;
    gunBonus = card && card->IsActive;
}

void GunClick::OnFrame() {
    engine::World& world = GetWorld();
    // Only a press left to the play field fires: one on the pause button is the button's.
    if (!world.Input().PlayFieldPressedThisFrame() || world.GetClock().FrameIndex() == enabledInFrame_) return;
    GameManager* manager = GameManager::Instance(GetWorld());
    // A gun exists only during a round, so only the freeze is checked.
    if (!manager || manager->Frozen) return;
    if (gunshotSFX && audioSource) gunshotSFX->Play(*audioSource);
    PlayerSettings::Vibrate(world, PlayerSettings::ShotVibrationMilliseconds);
    const engine::Camera* camera = world.MainCamera();
    if (!camera) {
        world.GetLog().Error("A gun fired without a main camera");
        return;
    }
    const engine::Vector3 pointer = world.Input().FirstPlayFieldPress();
    world.Input().BeginActingOn(pointer);
    const bool hit = TryClickAtPosition(camera->ScreenToWorldPoint({pointer.x, pointer.y, ShotDepth})) != nullptr;
    world.Input().EndActing();
    // A killed shark has already added its own 1 inside the hit test, so a kill raises the spree
    // by 3 in all.
    if (hit) {
        const BetterGlockCard* card = gunCard.Get();
        manager->hitSpree += gunBonus && card ? card->AdditionalCombo + SpreePerHit : SpreePerHit;
    } else {
        manager->hitSpree = 0;
    }
    if (UIHitSpree* spree = hitSpree.Get()) spree->UpdateHitSpree();
}

IClickable* GunClick::TryClickAtPosition(engine::Vector3 point) {
    GetWorld().Physics().OverlapSphere(point, ShotRadius, overlaps_);
    IClickable* last = nullptr;
    for (engine::Collider* collider : overlaps_) {
        IClickable* clickable = collider->Object().GetComponent<IClickable>();
        if (!PressReaches(*collider, clickable, point)) continue;
        last = clickable;
        if (last) last->OnClicked();
    }
    return last;
}

}  // namespace game

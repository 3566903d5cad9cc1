#include "game/attacks/click_script.h"

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/rendering/camera.h"
#include "game/attacks/i_clickable.h"
#include "game/attacks/missile.h"
#include "game/cards/click_hitbox_card.h"
#include "game/cards/missile_card.h"
#include "game/effects/simple_audio_event.h"
#include "game/flow/game_manager.h"
#include "game/progression/ui_hit_spree.h"

namespace game {

void ClickScript::OnCreate() { overlaps_.reserve(16); }

void ClickScript::OnFirstFrame() {
    engine::World& world = GetWorld();
    hitSpreeScript.Reset(world.FindFirst<UIHitSpree>());
    audioSource = Object().GetComponent<engine::AudioSource>();
    if (GameManager* manager = GameManager::Instance(GetWorld()))
        manager->OnGameStarted.Subscribe(*this, &ClickScript::Instance_OnGameStarted, "ClickScript.Instance_OnGameStarted");
    else
        world.GetLog().Error("The tap attack found no GameManager");
}

void ClickScript::Instance_OnGameStarted() {
    engine::World& world = GetWorld();
    clickCard.Reset(world.FindFirst<ClickHitboxCard>());
    if (const ClickHitboxCard* card = clickCard.Get(); card && card->IsActive) radMultiplier = card->ClickRadiusMultiplier;
    missileCard.Reset(world.FindFirst<MissileCard>());
    if (const MissileCard* card = missileCard.Get(); card && card->IsActive) {
        chanceForMissile = card->MissileSpawnPercent;
        missileAmount = card->MissileAmount;
    }
}

void ClickScript::OnFrame() {
    // Every finger that landed in this frame punches, in the order the presses arrived. A press
    // that takes up the gun disables this attack: the presses after it are the gun's.
    // A press that an interface control took (the pause button, a card) is that control's alone.
    engine::PointerInput& input = GetWorld().Input();
    const std::span<const engine::Vector3> presses = input.Presses();
    for (std::size_t index = 0; index < presses.size(); ++index) {
        if (!IsActiveAndEnabled()) break;
        if (input.TakenByInterface(index)) continue;
        // What the punch causes (a kill's burst) goes under this finger, not the first one.
        input.BeginActingOn(presses[index]);
        Punch(presses[index]);
    }
    input.EndActing();
}

void ClickScript::Punch(engine::Vector3 screen) {
    // Checked for each press: a punch of this frame may have ended the round's play.
    if (!ShouldClick()) return;
    // Every accepted tap sounds, hit or miss, before the hit test.
    if (punchSFX && audioSource) punchSFX->Play(*audioSource);
    if (!Click(screen)) {
        GameManager::Instance(GetWorld())->hitSpree = 0;
        if (UIHitSpree* spree = hitSpreeScript.Get()) spree->UpdateHitSpree();
        return;
    }
    // One draw per tap, however many things it hit.
    if (GetWorld().GetRandom().Range(0.0f, 1.0f) <= chanceForMissile) SpawnMissiles(screen);
}

bool ClickScript::ShouldClick() const {
    const GameManager* manager = GameManager::Instance(GetWorld());
    return manager && !manager->Frozen && manager->GameStarted();
}

bool ClickScript::Click(engine::Vector3 screen) { return TryClickAtPosition(GetWorldPointClicked(screen)) != nullptr; }

engine::Vector3 ClickScript::GetWorldPointClicked(engine::Vector3 screen) const {
    const engine::World& world = GetWorld();
    const engine::Camera* camera = world.MainCamera();
    if (!camera) return {screen.x, screen.y, 0};
    return camera->ScreenToWorldPoint({screen.x, screen.y, playPlaneDepth});
}

IClickable* ClickScript::TryClickAtPosition(engine::Vector3 point) {
    GetWorld().Physics().OverlapSphere(point, radMultiplier * baseRadius, overlaps_);
    // Every clickable in reach is clicked; nothing chooses a nearest or topmost one. Only the last
    // collider of the list decides whether the tap counts as a hit.
    IClickable* last = nullptr;
    for (engine::Collider* collider : overlaps_) {
        IClickable* clickable = collider->Object().GetComponent<IClickable>();
        if (!PressReaches(*collider, clickable, point)) continue;
        last = clickable;
        if (last) last->OnClicked();
    }
    return last;
}

void ClickScript::SpawnMissiles(engine::Vector3 screen) {
    Missile* missile = missileTemplate.Get();
    if (!missile) {
        GetWorld().GetLog().Error("The tap attack has no missile template");
        return;
    }
    const engine::Vector3 point = GetWorldPointClicked(screen);
    engine::Random& random = GetWorld().GetRandom();
    for (int launched = 0; launched < missileAmount; ++launched) {
        const float offsetX = random.Range(-1.0f, 1.0f);
        const float offsetY = random.Range(-1.0f, 1.0f);
        const int angle = random.Range(0, 360);
        const engine::Vector3 start{point.x + 0.5f * offsetX, point.y + 0.5f * offsetY, point.z};
        missile->GetAtPosAndRot<Missile>(start, engine::Quaternion::FromEuler({0, 0, static_cast<float>(angle)}));
    }
}

}  // namespace game

#include "game/attacks/camera_flash.h"

#include "engine/core/scene_object.h"
#include "engine/core/state_hash.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "game/attacks/screen_placement.h"
#include "game/cards/more_camera_card.h"
#include "game/effects/audio_manager.h"
#include "game/flow/game_manager.h"
#include "game/sharks/shark.h"
#include "game/sharks/shark_spawner.h"

namespace game {

void CameraFlash::OnCreate() {
    OnFlash.ResetToDoNothing();
    OnFlashCountChanged.ResetToDoNothing();
    engine::World& world = GetWorld();
    sharkSpawner = world.FindFirst<SharkSpawner>();
    // Without a spawner a flash still clears the sharks and is spent; only the pause is skipped.
    if (!sharkSpawner) world.GetLog().Error("The camera flash found no SharkSpawner");
    PlaceOnScreen(Object(), {ScreenX, ScreenY, DepthOffset, screenSlot.Get()}, "The camera flash");
}

void CameraFlash::OnFirstFrame() {
    if (GameManager* manager = GameManager::Instance(GetWorld()))
        manager->OnGameStarted.Subscribe(*this, &CameraFlash::Instance_OnGameStarted, "CameraFlash.Instance_OnGameStarted");
}

engine::Routine CameraFlash::CreateNamedRoutine(std::string_view name, const engine::RoutineArgument& argument) {
    if (name == "DeactivateSharkSpawnerForDelay") return DeactivateSharkSpawnerForDelay(argument.AsFloat());
    return ComponentOf::CreateNamedRoutine(name, argument);
}

void CameraFlash::Instance_OnGameStarted() {
    const auto& children = Object().Children();
    if (!children.empty()) children.front()->SetActive(true);
    const MoreCameraCard* card = GetWorld().FindFirst<MoreCameraCard>();
    // The card adds to the count instead of replacing it: a card worth 2 turns 3 into 5. Without
    // an active card the event below still goes out, with the count unchanged.
    if (card && card->IsActive) cameraFlashes += card->AdditionalCameraFlashes;
    OnFlashCountChanged.Raise();
}

void CameraFlash::OnClicked() {
    if (cameraFlashes >= 1) Flash();
}

void CameraFlash::Flash() {
    engine::World& world = GetWorld();
    if (AudioManager* audio = AudioManager::Instance(GetWorld())) {
        audio->PlaySoundEffect(cameraFlashSFX, 1);
    } else {
        world.GetLog().Error("The camera flash went off without an AudioManager");
    }
    // Cleared, not killed: no kill event, no score, no spree change. Any bite under way ends with
    // its shark.
    for (Shark* shark : world.FindAll<Shark>()) shark->Object().SetActive(false);
    cameraFlashes -= 1;
    OnFlash.Raise();
    OnFlashCountChanged.Raise();
    StartRoutine("DeactivateSharkSpawnerForDelay", DeactivateSharkSpawnerForDelay(SpawnerPauseSeconds));
}

engine::Routine CameraFlash::DeactivateSharkSpawnerForDelay(float delay) {
    // The spawner's object is looked up again after the wait: the scene may have ended it.
    if (SharkSpawner* spawner = sharkSpawner.Get()) spawner->Object().SetActive(false);
    co_await engine::WaitSeconds{delay};
    if (SharkSpawner* spawner = sharkSpawner.Get()) spawner->Object().SetActive(true);
}

// Adds only the count, so a spawner pause under way leaves this component's share of the hash
// unchanged.
void CameraFlash::AddToStateHash(engine::StateHasher& hasher) const {
    hasher.Add(cameraFlashes);
}

}  // namespace game

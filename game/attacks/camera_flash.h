#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "game/attacks/i_clickable.h"

namespace engine {
class RectTransform;
}

namespace game {

class SharkSpawner;
class SimpleAudioEvent;

// The camera-flash button. A tap on it while flashes are left clears the screen: every shark in
// play goes back to its pool without scoring, the spawner pauses for 3 s, and the panel and label
// that listen to OnFlash fade and count.
class CameraFlash : public engine::ComponentOf<CameraFlash>, public IClickable {
public:
    void AddToStateHash(engine::StateHasher& hasher) const override;
    static constexpr int StartingFlashes = 3;
    static constexpr float SpawnerPauseSeconds = 3;
    // The button's place on screen, as fractions of the screen size, and its depth from the camera.
    static constexpr float ScreenX = 0.9f;
    static constexpr float ScreenY = 0.15f;
    static constexpr float DepthOffset = 9;

    std::shared_ptr<const SimpleAudioEvent> cameraFlashSFX;
    // Found at creation; the flash pauses it by deactivating its object.
    engine::Handle<SharkSpawner> sharkSpawner;
    // Raised once per flash, after the count has been lowered. Reset at creation, so its listeners
    // subscribe at their first frame.
    engine::Event<> OnFlash;
    // Raised whenever the count changes: after each flash (after OnFlash) and at the round's start,
    // once the camera card's flashes have been added. Reset at creation like OnFlash.
    engine::Event<> OnFlashCountChanged;
    // Flashes left in this round.
    int cameraFlashes = StartingFlashes;
    // When set before creation, the button stands over this interface rectangle instead (inside
    // the safe area, clear of the other controls) and is sized to it.
    engine::Handle<engine::RectTransform> screenSlot;

    // Fires a flash if one is left; otherwise nothing happens.
    void OnClicked() override;
    // A button: only a press on it takes it, however far the tap reaches.
    Reach HitReach() const override { return Reach::OnlyWhereItStands; }
    void Flash();
    // Handler of GameManager::OnGameStarted: shows the button's first child and adds the camera
    // card's flashes.
    void Instance_OnGameStarted();

    // Timed routine, also started by name with the delay: pauses the spawner for `delay` seconds.
    // Each flash runs its own, so the first to end enables the spawner again.
    engine::Routine DeactivateSharkSpawnerForDelay(float delay);

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    engine::Routine CreateNamedRoutine(std::string_view name, const engine::RoutineArgument& argument) override;
};

}  // namespace game

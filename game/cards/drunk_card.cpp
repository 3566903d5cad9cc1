#include "game/cards/drunk_card.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/rendering/camera.h"
#include "engine/rendering/post_processing_volume.h"
#include "game/flow/game_manager.h"
#include "game/menus/player_settings.h"

namespace game {

void DrunkCard::OnFrame() {
    if (IsActive && !lastFrameActive) {
        StartRoutine("GetDrunk", GetDrunk());
        StartRoutine("JitterCamera", JitterCamera());
    }
    lastFrameActive = IsActive;
}

engine::Routine DrunkCard::GetDrunk() {
    co_await engine::WaitFrame{};
    engine::World& world = GetWorld();
    // The colour fringe stays under reduced motion: it is a still picture, nothing on the screen
    // moves for it, and without it a player who asked for less motion would pick a card that does
    // nothing. Only the camera's jitter is left out for them.
    const engine::Handle<engine::PostProcessingVolume> volume = world.FindFirst<engine::PostProcessingVolume>();
    if (!volume) {
        // The picture simply stays sharp; the jitter still runs.
        world.GetLog().Warning("The drunk card found no post-processing volume");
        co_return;
    }
    float t = 0;
    do {
        t += world.FrameTime() * speed;
        // An intensity above 1 shows as 1.
        volume->chromaticAberration.intensity = std::min(t, 1.0f);
        co_await engine::WaitFrame{};
        if (!volume) co_return;
    } while (t <= 1);
    volume->chromaticAberration.intensity = 1;
}

engine::Routine DrunkCard::JitterCamera() {
    engine::World& world = GetWorld();
    const engine::Handle<engine::Camera> camera = world.FindFirst<engine::Camera>();
    if (!camera) {
        world.GetLog().Warning("The drunk card found no camera to jitter");
        co_return;
    }
    const engine::Vector3 restingPosition = camera->Object().Position();
    const bool still = PlayerSettings::ReducedMotion(world);
    engine::Random& random = world.GetRandom();
    for (;;) {
        const GameManager* manager = GameManager::Instance(GetWorld());
        // The first freeze ends the jitter; the camera keeps the position the last step gave it.
        if (!manager || manager->Frozen) co_return;
        // About every third frame: the wait is measured by the frame in which it begins.
        co_await engine::WaitSeconds{world.FrameTime() * 3.0};
        if (!camera) co_return;
        // Each step is relative to the resting position, so the offsets never add up.
        const float dx = random.Range(-0.1f, 0.1f);
        const float dy = random.Range(-0.1f, 0.1f);
        if (!still) camera->Object().SetPosition(restingPosition + engine::Vector3{dx, dy, 0});
    }
}

}  // namespace game

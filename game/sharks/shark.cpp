#include "game/sharks/shark.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/state_hash.h"
#include "engine/core/world.h"
#include "engine/math/math_functions.h"
#include "engine/rendering/animator.h"
#include "engine/rendering/camera.h"
#include "game/cards/slower_sharks_card.h"
#include "game/effects/simple_audio_event.h"
#include "game/flow/game_manager.h"
#include "game/menus/player_settings.h"
#include "game/progression/ui_hit_spree.h"

namespace game {

void Shark::OnCreate() {
    engine::World& world = GetWorld();
    audioSource = Object().GetComponent<engine::AudioSource>();
    // The spree display and the card belong to other objects and may be absent, so their handles
    // are tested at each use.
    hitSpreeScript = world.FindFirst<UIHitSpree>();
    slowCard = world.FindFirst<SlowerSharksCard>();
    animator = Object().GetComponent<engine::Animator>();
    sharkTurning = {false, false, false};
}

engine::Routine Shark::CreateNamedRoutine(std::string_view name, const engine::RoutineArgument& argument) {
    // Routines started by name alone are made here, so these strings must match the ones given to
    // StartRoutine.
    if (name == "MoveToX") return MoveToX(argument.AsFloat());
    if (name == "SharkBitePhases") return SharkBitePhases();
    if (name == "Bite") return Bite();
    return ComponentOf::CreateNamedRoutine(name, argument);
}

void Shark::OnFrame() {
    GameManager* manager = GameManager::Instance(GetWorld());
    killTimer += GetWorld().FrameTime();
    if (secondsOnScreen_ >= 0) {
        secondsOnScreen_ += GetWorld().FrameTime();
    } else if (const engine::Camera* camera = GetWorld().MainCamera()) {
        const float x = camera->WorldToScreenPoint(Object().Position()).x;
        if (x >= 0 && x <= static_cast<float>(camera->PixelWidth())) secondsOnScreen_ = 0;
    }
    if (manager->Gameover) {
        if (moving) {
            moving = false;
            StopRoutine("MoveToX");
        }
    } else if (!moving && !inPosition) {
        // A shark stopped by a game over swims on once a revive clears it.
        moving = true;
        StartRoutine("MoveToX", MoveToX(goal));
    }
    if (inPosition) Grow();
}

void Shark::Grow() {
    if (GameManager::Instance(GetWorld())->Gameover) return;
    const float growth = GetWorld().FrameTime() * sharkGrowSpeed;
    engine::Vector3 scale = Object().LocalScale();
    scale.x += growth;
    scale.y += growth;
    Object().SetLocalScale(scale);
}

void Shark::SetRoamGoal() {
    goal = GetRandomXPos();
    StartRoutine("MoveToX", engine::RoutineArgument(goal));
}

float Shark::GetRandomXPos() {
    engine::World& world = GetWorld();
    const engine::Camera* camera = world.MainCamera();
    if (!camera) {
        world.GetLog().Error("A shark looked for its spot without a main camera");
        return 0;
    }
    // The margin keeps the spot off the screen's edges: a width of 1080 gives a range from 100 to
    // 980.
    const int pixel = world.GetRandom().Range(100, camera->PixelWidth() - 100);
    return camera->ScreenToWorldPoint({static_cast<float>(pixel), 0, 0}).x;
}

engine::Routine Shark::MoveToX(float xGoal) {
    engine::World& world = GetWorld();
    engine::SceneObject& self = Object();
    const float startX = self.Position().x;
    float speedFactor = std::max(engine::math::Pow(GameManager::Instance(GetWorld())->DifficultyMultiplier(), 0.15f), 1.0f);
    speedFactor *= world.GetRandom().Range(0.95f, 1.05f);
    if (const SlowerSharksCard* card = slowCard.Get(); card && card->IsActive) speedFactor *= card->SlowMultiplier;

    if (startX > 0) {
        while (self.Position().x > xGoal) {
            self.Translate(engine::Vector3::Left() * startMoveSpeed * world.FrameTime() * speedFactor);
            co_await engine::WaitSeconds{0.001};
            TurnAtShortDistance(xGoal);
        }
    } else {
        // The templates face left; a shark coming from the left turns round first.
        self.SetEulerAngles({0, 180, 0});
        while (self.Position().x < xGoal) {
            self.Translate(engine::Vector3::Right() * startMoveSpeed * world.FrameTime() * speedFactor);
            co_await engine::WaitSeconds{0.001};
            TurnAtShortDistance(xGoal);
        }
    }
    moving = false;
    inPosition = true;
    StartRoutine("SharkBitePhases");
}

void Shark::TurnAtShortDistance(float xGoal) {
    const float distance = std::abs(Object().Position().x - xGoal);
    constexpr float thresholds[3] = {2.0f, 1.0f, 0.5f};
    static constexpr const char* triggers[3] = {"SharkTurn1", "SharkTurn2", "SharkTurn3"};
    for (int cue = 0; cue < 3; ++cue) {
        // One call can fire several cues: at a distance of 0.8 the first two are due and the third
        // waits for 0.5. The flags keep each cue to once per swim.
        if (distance <= thresholds[cue] && !sharkTurning[cue]) {
            sharkTurning[cue] = true;
            if (animator) animator->SetTrigger(triggers[cue]);
        }
    }
}

engine::Routine Shark::SharkBitePhases() {
    const float timeBetweenPhases = totalTimeBeforeChomp / static_cast<float>(sharkBitePhases);
    for (int phase = 1; phase <= sharkBitePhases; ++phase) {
        // Another shark's bite holds this one at the start of its next phase, never in the middle.
        while (GameManager::Instance(GetWorld())->Gameover) co_await engine::WaitFrame{};
        char trigger[24];
        std::snprintf(trigger, sizeof trigger, "SharkBite%d", phase);
        if (animator) animator->SetTrigger(trigger);
        co_await engine::WaitSeconds{timeBetweenPhases};
        if (phase == sharkBitePhases) StartRoutine("Bite");
    }
}

engine::Routine Shark::Bite() {
    if (animator) animator->SetTrigger("Gameover");
    if (sharkBite && audioSource) sharkBite->Play(*audioSource);
    PlayerSettings::Vibrate(GetWorld(), PlayerSettings::BiteVibrationMilliseconds);
    GameManager* manager = GameManager::Instance(GetWorld());
    manager->Gameover = true;
    manager->Frozen = true;
    biteLanding_ = true;
    co_await engine::WaitSeconds{0.5};
    biteLanding_ = false;
    GameManager::Instance(GetWorld())->GameOver(*this);
}

void Shark::OnClicked() { Kill(true); }

void Shark::OnMissiled() { Kill(false); }

void Shark::Kill(bool clicked) {
    GameManager* manager = GameManager::Instance(GetWorld());
    manager->hitSpree += 1;
    if (UIHitSpree* spree = hitSpreeScript.Get()) spree->UpdateHitSpree();
    manager->lastKillSecondsOnScreen = std::max(0.0f, secondsOnScreen_);
    manager->SharkKilled(killTimer, clicked);
    ReturnToPool();
}

void Shark::OnDisabled() {
    // The base raises the return event; without this call the copy would never rejoin its pool.
    PooledBehaviour::OnDisabled();
    ResetShark();
}

void Shark::ResetShark() {
    StopRoutine("SharkBitePhases");
    if (animator) animator->SetTrigger("SharkRoam");
    Object().SetLocalScale(engine::Vector3::One());
    killTimer = 0;
    secondsOnScreen_ = -1;
    moving = true;
    inPosition = false;
    sharkTurning = {false, false, false};
    // A shark taken out of play after its bite landed (only a missile can reach it then) would
    // leave the round frozen for good: its bite routine ends with it. The bite did land, so the
    // game over it owed is handed on at once. Not while its scene is being torn down.
    if (biteLanding_) {
        biteLanding_ = false;
        GameManager* manager = GameManager::Instance(GetWorld());
        if (manager && !Object().IsDestroyed()) manager->GameOver(*this);
    }
}

void Shark::AddToStateHash(engine::StateHasher& hasher) const {
    hasher.Add(killTimer);
    hasher.Add(moving);
    hasher.Add(inPosition);
    hasher.Add(goal);
    hasher.Add(biteLanding_);
}

}  // namespace game

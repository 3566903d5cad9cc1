#include "game/sharks/shark_spawner.h"

#include <cmath>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/state_hash.h"
#include "engine/core/world.h"
#include "engine/math/math_functions.h"
#include "engine/rendering/camera.h"
#include "engine/rendering/sprite_renderer.h"
#include "engine/storage/preferences.h"
#include "game/flow/game_manager.h"
#include "game/menus/cosmetics.h"
#include "game/sharks/shark.h"

namespace game {

namespace {
constexpr const char* activeSharkKey = "ActiveShark";
constexpr const char* pumpSkin = "PumpShark";
// Sharks start this many pixels beyond the screen edge, and at least this far from its top and
// bottom.
constexpr int edgeMarginPixels = 100;
}  // namespace

void SharkSpawner::OnCreate() { camera.Reset(GetWorld().FindFirst<engine::Camera>()); }

void SharkSpawner::OnFirstFrame() {
    // A scene may create its camera after the spawner; by the first frame every object exists.
    if (!camera) camera.Reset(GetWorld().FindFirst<engine::Camera>());
    if (!camera) GetWorld().GetLog().Error("The shark spawner found no camera");
}

void SharkSpawner::OnFrame() {
    const GameManager* manager = GameManager::Instance(GetWorld());
    // The timer does not run before the card is picked, however long that takes.
    if (!manager || !manager->GameStarted()) return;
    spawnTimer += GetWorld().FrameTime();
    if (ShouldSpawn()) {
        spawnTimer = 0;
        SpawnShark();
    }
}

bool SharkSpawner::ShouldSpawn() {
    const GameManager& manager = *GameManager::Instance(GetWorld());
    const float difficulty = manager.DifficultyMultiplier();
    engine::Random& random = GetWorld().GetRandom();
    // The threshold is drawn anew every frame, so in effect a spawn follows soon after the timer
    // passes the smallest threshold the draw can give.
    float threshold;
    if (difficulty <= 5)
        threshold = static_cast<float>(random.Range(2, 5)) / difficulty;
    else
        threshold = random.Range(0.4f, 0.6f) / engine::math::Log10(difficulty);
    // While the round is over the timer keeps growing, so the first frame after a revive spawns.
    return spawnTimer >= threshold && !manager.Gameover;
}

void SharkSpawner::SpawnShark() {
    const engine::Vector3 position = RandomScreenEdgeToWorldPoint();
    Shark* sharkTemplate = GetActiveShark();
    if (!sharkTemplate) return;
    Shark* shark = sharkTemplate->GetAtPosAndRot<Shark>(position, sharkTemplate->Object().Rotation());
    if (!shark) return;
    shark->SetRoamGoal();
    // A higher draw order is drawn on top, so every new shark goes behind all earlier ones.
    if (auto* sprite = shark->Object().GetComponentInChildren<engine::SpriteRenderer>()) sprite->drawOrder = sortingLayerNum;
    --sortingLayerNum;
}

Shark* SharkSpawner::GetActiveShark() {
    engine::World& world = GetWorld();
    engine::Preferences& preferences = world.Prefs();
    // Read on every spawn, so that a change of skin takes effect with the next shark.
    const std::string activeShark = preferences.GetString(activeSharkKey);
    if (activeShark.empty()) {
        preferences.SetString(activeSharkKey, cosmetics::Skins().front().name);
        if (templates.empty()) {
            world.GetLog().Error("The shark spawner has no shark templates");
            return nullptr;
        }
        return templates.front().Get();
    }
    // The walk does not stop at a match: the last template of that name wins.
    Shark* found = nullptr;
    for (const engine::Handle<Shark>& candidate : templates) {
        Shark* sharkTemplate = candidate.Get();
        if (!sharkTemplate || sharkTemplate->Object().Name() != activeShark) continue;
        found = sharkTemplate;
        // The pump skin doubles the difficulty added by every kill.
        if (activeShark == pumpSkin) GameManager::Instance(GetWorld())->extraDifficulty = 2;
    }
    if (!found) world.GetLog().Error("Active Shark Not Found");
    return found;
}

engine::Vector3 SharkSpawner::RandomScreenEdgeToWorldPoint() {
    engine::World& world = GetWorld();
    engine::Random& random = world.GetRandom();
    const engine::Camera* screenCamera = camera.Get();
    const int width = screenCamera ? screenCamera->PixelWidth() : world.ScreenWidth();
    const int height = screenCamera ? screenCamera->PixelHeight() : world.ScreenHeight();

    const bool leftSide = random.Range(1, 3) == 1;
    const float x = leftSide ? -edgeMarginPixels : static_cast<float>(width + edgeMarginPixels);
    // Drawn on both sides so that the sequence of draws does not depend on the side.
    float y = static_cast<float>(random.Range(edgeMarginPixels, height - edgeMarginPixels));
    if (!leftSide) y = random.Range(0.3f * static_cast<float>(height), 0.8f * static_cast<float>(height));

    const engine::Camera* mainCamera = world.MainCamera();
    if (!mainCamera) return {};
    const engine::Vector3 point = mainCamera->ScreenToWorldPoint({x, y, 0});
    return {point.x, point.y, 0};
}

void SharkSpawner::AddToStateHash(engine::StateHasher& hasher) const {
    hasher.Add(spawnTimer);
}

}  // namespace game

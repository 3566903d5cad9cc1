#include "game/progression/ui_score_script.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/state_hash.h"
#include "engine/core/world.h"
#include "engine/rendering/camera.h"
#include "engine/ui/label.h"
#include "game/attacks/powerup_manager.h"
#include "game/effects/camera_shake.h"
#include "game/flow/game_manager.h"
#include "game/progression/ui_response_text.h"

namespace game {

namespace {

constexpr float SextupleTimeLimit = 0.75f;

// The game rounds to the nearest whole number with halves to the even neighbour (0.5 to 0, 1.5 to
// 2, 2.5 to 2), which is what nearbyint does in the default rounding mode.
float RoundHalfToEven(float value) { return std::nearbyint(value); }

// Points are whole numbers far inside the int range in any real round; the clamp only keeps an
// absurd input from overflowing.
int ToPoints(float rounded) {
    constexpr float lowest = static_cast<float>(std::numeric_limits<int>::min());
    constexpr float highest = 2147483520.0f;  // the largest float below 2^31
    if (rounded <= lowest) return std::numeric_limits<int>::min();
    if (rounded >= highest) return static_cast<int>(highest);
    return static_cast<int>(rounded);
}

int SaturatingAdd(int total, int points) {
    const std::int64_t sum = static_cast<std::int64_t>(total) + points;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

}  // namespace

void UIScoreScript::OnFirstFrame() {
    engine::World& world = GetWorld();
    if (engine::Camera* camera = world.MainCamera())
        cameraScript.Reset(camera->Object().GetComponent<CameraShake>());
    if (!cameraScript) world.GetLog().Error("UIScoreScript found no CameraShake on the main camera");
    if (GameManager* gameManager = GameManager::Instance(GetWorld()))
        gameManager->OnSharkKilled.Subscribe(*this, &UIScoreScript::IncreaseScore, "UIScoreScript.IncreaseScore");
    else
        world.GetLog().Error("UIScoreScript found no GameManager");
}

void UIScoreScript::IncreaseScore(float sharkTimeToKill, bool clicked) {
    (void)clicked;
    const GameManager* gameManager = GameManager::Instance(GetWorld());
    if (!gameManager) return;
    if (!std::isfinite(sharkTimeToKill)) {
        GetWorld().GetLog().Error("UIScoreScript was given a kill time that is not a number");
        return;
    }
    const float rounded = RoundHalfToEven(sharkTimeToKill);
    const int spreeMultiplier = gameManager->hitSpree / 10 + 1;
    int points = ToPoints(RoundHalfToEven((static_cast<float>(baseValueForSharks) - rounded) * static_cast<float>(spreeMultiplier)));
    // At most one bonus: the gun's wins over the quick kill.
    if (!CheckForGunHits(sharkTimeToKill, points) && sharkTimeToKill < gameManager->doubleTime)
        points = MultiplyEffect(points, 2, "Double!");
    score = SaturatingAdd(score, points);
    UpdateScore();
}

bool UIScoreScript::CheckForGunHits(float sharkTimeToKill, int& value) {
    const PowerupManager* powerups = PowerupManager::Instance(GetWorld());
    if (!powerups || !powerups->gunActive) return false;
    value = sharkTimeToKill < SextupleTimeLimit ? MultiplyEffect(value, 6, "Sextuple!") : MultiplyEffect(value, 3, "Triple!");
    return true;
}

int UIScoreScript::MultiplyEffect(int value, float multiplicativeValue, std::string_view response) {
    const float k = multiplicativeValue;
    const int result = ToPoints(RoundHalfToEven(static_cast<float>(value) * k));
    if (UIResponseText* popup = responseText.Get()) popup->PrintDef(response);
    // Drawn even without a camera to shake, so that the random sequence of a round does not
    // depend on the scene.
    engine::Random& random = GetWorld().GetRandom();
    const int a = random.Range(0, 100);
    const int b = random.Range(-99, 1);
    if (CameraShake* camera = cameraScript.Get()) {
        const CameraShake::ShakeParameters parms{{
            {0.05f * k, 0.05f * k},
            {static_cast<float>(a) * k, 0.5f * static_cast<float>(b) * k},
            {10, 0},
        }};
        camera->StartRoutine("ScreenShakeSinWave", camera->ScreenShakeSinWave(parms));
    }
    return result;
}

void UIScoreScript::UpdateScore() {
    if (engine::Label* label = scoreText.Get()) label->text = std::to_string(score);
}

void UIScoreScript::AddToStateHash(engine::StateHasher& hasher) const {
    hasher.Add(score);
}

}  // namespace game

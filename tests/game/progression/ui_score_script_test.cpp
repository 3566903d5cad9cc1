/*
 * Checks how a kill turns into points, a popup word and a camera shake. A kill enters through
 * GameManager::SharkKilled; UIScoreScript combines the kill time with the manager's spree and
 * PowerupManager's gun state, adds the points to its total and writes the label. When a bonus
 * applies, it also prints the word and shakes the camera, both scaled by or named after the same
 * factor. The spree and gun state must therefore be set before the kill is reported.
 */
#include "game/progression/ui_score_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/random.h"
#include "engine/ui/label.h"
#include "game/attacks/powerup_manager.h"
#include "game/effects/camera_shake.h"
#include "game/flow/game_manager.h"
#include "game/progression/ui_response_text.h"
#include "tests/support/test_world.h"

namespace {

// Shared by the fixture's world and the shake test, which repeats the world's draws from it.
constexpr std::uint64_t seed = 3;

// The round's score keeper with what it looks up: the two managers, the shaking main camera and
// the popup word.
struct ScoreFixture {
    ScoreFixture() {
        gameManager = &test.world.CreateObject("GameManager").AddComponent<game::GameManager>();
        powerups = &test.world.CreateObject("PowerupManager").AddComponent<game::PowerupManager>();
        shake = &test.AddMainCamera().Object().AddComponent<game::CameraShake>();
        engine::SceneObject& popupObject = test.world.CreateObject("ResponseText");
        popupLabel = &popupObject.AddComponent<engine::Label>();
        responseText = &popupObject.AddComponent<game::UIResponseText>();
        responseText->responseText = popupLabel;
        engine::SceneObject& scoreObject = test.world.CreateObject("Score");
        scoreLabel = &scoreObject.AddComponent<engine::Label>();
        score = &scoreObject.AddComponent<game::UIScoreScript>();
        score->scoreText = scoreLabel;
        score->responseText = responseText;
        // One frame lets the components start before a test reports a kill.
        test.RunFrames(1);
    }

    void Kill(float timeToKill, int spree, bool gun) {
        gameManager->hitSpree = spree;
        powerups->gunActive = gun;
        // Emptied first, so that a word seen afterwards belongs to this kill.
        popupLabel->text.clear();
        gameManager->SharkKilled(timeToKill, true);
    }

    testing_support::TestWorld test{seed};
    game::GameManager* gameManager;
    game::PowerupManager* powerups;
    game::CameraShake* shake;
    engine::Label* popupLabel;
    game::UIResponseText* responseText;
    engine::Label* scoreLabel;
    game::UIScoreScript* score;
};

// Points are 12 minus the kill time, rounded, times one more than the spree's full tens, times the
// bonus. The bonus is 6 for a gun kill under 0.75 s, 3 for another gun kill, 2 for a kill under 1
// s without the gun, and otherwise 1. At 0.6 s with a spree of 25 and the gun: 11.4 rounds to 11,
// and 11 · 3 · 6 = 198.
TEST(UIScoreScript, PointsOfAKillWithSpreeAndBonus) {
    struct Case {
        float timeToKill;
        int spree;
        bool gun;
        int points;
        const char* word;
    };
    const Case cases[] = {
        // The worked examples.
        {0.4f, 1, false, 24, "Double!"},
        {2.5f, 12, false, 20, ""},
        {0.6f, 25, true, 198, "Sextuple!"},
        {14.0f, 3, false, -2, ""},
        // Rounding ties go to the even neighbour.
        {0.5f, 0, false, 24, "Double!"},
        {1.5f, 0, false, 10, ""},
        {3.5f, 0, false, 8, ""},
        {12.5f, 0, false, 0, ""},
        // The limits are strict.
        {0.75f, 0, true, 33, "Triple!"},
        {1.0f, 0, false, 11, ""},
        // The spree multiplier steps every ten hits.
        {3.0f, 9, false, 9, ""},
        {3.0f, 10, false, 18, ""},
        // A gun kill never gets "Double!" too, and negative points are scaled like positive ones.
        {0.1f, 0, true, 72, "Sextuple!"},
        {14.0f, 0, true, -6, "Triple!"},
    };
    for (const Case& kill : cases) {
        SCOPED_TRACE(testing::Message() << "t " << kill.timeToKill << ", spree " << kill.spree << ", gun " << kill.gun);
        // A new fixture for each case starts the total at zero again.
        ScoreFixture fixture;
        fixture.Kill(kill.timeToKill, kill.spree, kill.gun);
        EXPECT_EQ(fixture.score->Score(), kill.points);
        EXPECT_EQ(fixture.scoreLabel->text, std::to_string(kill.points));
        EXPECT_EQ(fixture.popupLabel->text, kill.word);
        EXPECT_EQ(fixture.shake->IsRoutineRunning("ScreenShakeSinWave"), std::string(kill.word) != "");
    }
}

TEST(UIScoreScript, TheTotalAddsUpAndMayFallBelowZero) {
    ScoreFixture fixture;
    // The total is kept apart from the label: the first kill replaces this text with the sum so
    // far.
    fixture.scoreLabel->text = "as authored";
    fixture.Kill(14.0f, 0, false);
    EXPECT_EQ(fixture.scoreLabel->text, "-2");
    fixture.Kill(14.0f, 0, false);
    fixture.Kill(0.4f, 1, false);
    // −2 − 2 + 24.
    EXPECT_EQ(fixture.score->Score(), 20);
    EXPECT_EQ(fixture.scoreLabel->text, "20");
    // A missile kill scores like a tap kill.
    fixture.gameManager->hitSpree = 0;
    fixture.gameManager->SharkKilled(2.0f, false);
    EXPECT_EQ(fixture.score->Score(), 30);
}

TEST(UIScoreScript, ABonusShakesTheCameraWithAmplitudeAndFrequencyScaledByItsFactor) {
    ScoreFixture fixture;
    fixture.Kill(2.0f, 0, true);  // tripled

    // Nothing else has drawn from the world's random source: the shake's two draws come first.
    engine::Random expected(seed);
    const float k = 3;
    // The order of the two draws matters: the horizontal one comes first, as in the shake.
    const float a = static_cast<float>(expected.Range(0, 100));
    const float b = static_cast<float>(expected.Range(-99, 1));
    const float frameTime = fixture.test.world.FrameTime();
    const engine::Vector3 position = fixture.shake->Object().LocalPosition();
    // No frame has run since the kill, so this is the shake's first step, taken as it starts. The
    // factor multiplies both the angle and the 0.05 amplitude; the vertical angle runs at half the
    // rate.
    EXPECT_NEAR(position.x, std::sin(frameTime * a * k) * 0.05f * k, 1e-6);
    EXPECT_NEAR(position.y, std::sin(frameTime * 0.5f * b * k) * 0.05f * k, 1e-6);

    // Ten shake frames, then back to rest.
    fixture.test.RunFrames(10);
    EXPECT_EQ(fixture.shake->Object().LocalPosition(), engine::Vector3(0, 0, 0));
}

TEST(UIScoreScript, ANonNumericKillTimeIsRefusedWithALogLine) {
    ScoreFixture fixture;
    fixture.Kill(std::nanf(""), 0, false);
    EXPECT_EQ(fixture.score->Score(), 0);
    EXPECT_TRUE(fixture.test.GetLog().Contains("UIScoreScript was given a kill time that is not a number"));
}

}  // namespace

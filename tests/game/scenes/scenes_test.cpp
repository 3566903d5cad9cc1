#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/adverts/local_advert_service.h"
#include "engine/ui/button.h"
#include "game/adverts/ads_manager.h"
#include "game/adverts/ui_revive.h"
#include "game/attacks/camera_flash.h"
#include "game/attacks/click_script.h"
#include "game/attacks/powerup_manager.h"
#include "game/cards/card_handler.h"
#include "game/cards/card_option.h"
#include "game/effects/audio_manager.h"
#include "game/effects/camera_shake.h"
#include "game/effects/fade_panel.h"
#include "game/flow/game_manager.h"
#include "game/highscores/global_highscores.h"
#include "game/highscores/score_panele.h"
#include "game/progression/ui_drain_exp.h"
#include "game/progression/ui_score_script.h"
#include "game/scenes/scenes.h"
#include "game/sharks/pool.h"
#include "game/sharks/shark.h"
#include "game/sharks/shark_spawner.h"
#include "support/temporary_data_directory.h"
#include "support/test_world.h"

namespace {

// The real scenes, without a network: every component must find the partners it looks up.
class ScenesTest : public ::testing::Test {
protected:
    ScenesTest() {
        game::Pool::ResetRegistry();
        test.world.SetDataDirectory(directory.Path());
        engine::SceneObject& services = test.world.CreateObject("Platform Services");
        services.KeepAcrossScenes();
        services.AddComponent<engine::LocalAdvertService>();
        game::RegisterScenes(test.world, game::SceneSettings::Embedded(test.GetLog()));
        test.world.LoadSceneNow(game::GameManager::MenuScene);
        test.RunFrames(2);
    }

    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const auto& line : test.world.GetLog().Lines())
            if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
        return errors;
    }

    // Leaves the current scene by the button that the player would press.
    void Press(const std::string& buttonName) {
        for (engine::Button* button : test.world.FindAll<engine::Button>()) {
            if (button->Object().Name() == buttonName) {
                ASSERT_TRUE(button->Press()) << buttonName;
                return;
            }
        }
        FAIL() << "no button " << buttonName;
    }

    testing_support::TemporaryDataDirectory directory;
    mutable testing_support::TestWorld test{7};
};

TEST_F(ScenesTest, TheMenuHoldsTheThreeSingletonsAndPlayLeadsToTheRound) {
    EXPECT_NE(game::GameManager::Instance(), nullptr);
    EXPECT_NE(game::AudioManager::Instance(), nullptr);
    EXPECT_NE(game::PowerupManager::Instance(), nullptr);
    Press("Play");
    test.RunFor(1.5);
    EXPECT_EQ(test.world.ActiveSceneIndex(), game::GameManager::RoundScene);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(ScenesTest, TheRoundSceneHoldsEveryComponentThatIsLookedUpAndDealsACardHand) {
    test.world.LoadScene(game::GameManager::RoundScene);
    test.RunFor(4.5);
    engine::World& world = test.world;
    EXPECT_NE(world.FindFirst<game::CardHandler>(), nullptr);
    EXPECT_NE(world.FindFirst<game::AdsManager>(), nullptr);
    EXPECT_NE(world.FindFirst<game::SharkSpawner>(), nullptr);
    EXPECT_NE(world.FindFirst<game::ClickScript>(), nullptr);
    EXPECT_NE(world.FindFirst<game::UIScoreScript>(), nullptr);
    EXPECT_NE(world.FindFirst<game::UIRevive>(), nullptr);
    EXPECT_NE(world.FindFirst<game::CameraFlash>(), nullptr);
    EXPECT_NE(world.FindFirst<game::FadePanel>(), nullptr);
    ASSERT_NE(world.MainCamera(), nullptr);
    EXPECT_NE(world.MainCamera()->Object().GetComponent<game::CameraShake>(), nullptr);
    EXPECT_EQ(world.FindAll<game::CardOption>().size(), 3u);
    EXPECT_EQ(Errors(), std::vector<std::string>{});

    // Pick the first card: the round starts three seconds later and sharks come.
    world.FindAll<game::CardOption>()[0]->Object().GetComponentInChildren<engine::Button>()->Press();
    test.RunFor(6);
    EXPECT_TRUE(game::GameManager::Instance()->GameStarted());
    EXPECT_FALSE(world.FindAll<game::Shark>().empty());
}

TEST_F(ScenesTest, ThePostRoundSceneFilesTheScoreAndDrainsTheExperience) {
    game::GameManager::Instance()->localScore = 40;
    test.world.LoadScene(game::GameManager::PostRoundScene);
    test.RunFor(0.5);
    engine::World& world = test.world;
    EXPECT_NE(world.FindFirst<game::GlobalHighscores>(), nullptr);
    EXPECT_NE(world.FindFirst<game::ScorePanele>(), nullptr);
    EXPECT_NE(world.FindFirst<game::UIDrainExp>(), nullptr);
    // There is no HTTP client here, so the two leaderboard requests fail; nothing else may.
    EXPECT_EQ(Errors(), (std::vector<std::string>{"There is no HTTP client", "Error uploading there is no HTTP client"}));
}

}  // namespace

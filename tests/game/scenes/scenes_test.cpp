#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/adverts/local_advert_service.h"
#include "engine/http/http_service.h"
#include "engine/storage/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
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
#include "game/highscores/save_score.h"
#include "game/highscores/score_panele.h"
#include "game/progression/level.h"
#include "game/progression/ui_drain_exp.h"
#include "game/progression/ui_score_script.h"
#include "game/scenes/scenes.h"
#include "game/sharks/pool.h"
#include "game/sharks/shark.h"
#include "game/sharks/shark_spawner.h"
#include "support/scripted_http_client.h"
#include "support/temporary_data_directory.h"
#include "support/test_world.h"

namespace {

// The real scenes, without a network: every component must find the partners it looks up.
class ScenesTest : public ::testing::Test {
protected:
    ScenesTest() {
        test.world.SetDataDirectory(directory.Path());
        engine::SceneObject& services = test.world.CreateObject("Platform Services");
        services.KeepAcrossScenes();
        services.AddComponent<engine::LocalAdvertService>();
        http->Answer("/pipe/", 200, "Ann|50\nBob|40\n");
        services.AddComponent<engine::HttpService>().client = http;
        game::RegisterScenes(test.world, game::SceneSettings::Embedded(test.GetLog()));
        test.world.LoadSceneNow(game::GameManager::MenuScene);
        test.RunFrames(2);
    }

    // Returns the texts rather than a count, so comparing with an empty list prints the messages
    // when a test fails.
    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const auto& line : test.world.GetLog().Lines())
            if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
        return errors;
    }

    // Leaves the current scene by the button that the player would press.
    void Press(const std::string& buttonName) {
        // The first button of that name is pressed. ASSERT_TRUE and FAIL leave only this helper:
        // the calling test records the failure and carries on.
        for (engine::Button* button : test.world.FindAll<engine::Button>()) {
            if (button->Object().Name() == buttonName) {
                ASSERT_TRUE(button->Press()) << buttonName;
                return;
            }
        }
        FAIL() << "no button " << buttonName;
    }

    // Members are destroyed in reverse order, so the world goes before the directory it writes to.
    testing_support::TemporaryDataDirectory directory;
    std::shared_ptr<testing_support::ScriptedHttpClient> http = std::make_shared<testing_support::ScriptedHttpClient>();
    // Mutable because Errors is const and still has to reach into the world for its log.
    mutable testing_support::TestWorld test{7};
};

TEST_F(ScenesTest, TheMenuHoldsTheThreeSingletonsAndPlayLeadsToTheRound) {
    EXPECT_NE(game::GameManager::Instance(test.world), nullptr);
    EXPECT_NE(game::AudioManager::Instance(test.world), nullptr);
    EXPECT_NE(game::PowerupManager::Instance(test.world), nullptr);
    // A page button clicks; Play makes its scene-change sound instead.
    auto clicks = [&] {
        std::size_t count = 0;
        for (const auto& played : test.Audio().Plays()) count += played.clip.rfind("click", 0) == 0;
        return count;
    };
    Press("Scores");
    EXPECT_EQ(clicks(), 1u);
    Press("Scores Page Back");
    EXPECT_EQ(clicks(), 2u);
    Press("Play");
    EXPECT_EQ(clicks(), 2u);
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
    EXPECT_TRUE(game::GameManager::Instance(test.world)->GameStarted());
    EXPECT_FALSE(world.FindAll<game::Shark>().empty());
}

// The round's score is sent, shown, filed under the stored name and drained as experience with the
// round's factor: 5 points at 1.5 give 8 (7.5 to the even neighbour), a level-up from 0 (which costs
// 5) and 3 to spare. An empty name goes to the board as "N/A" and into the file as it is.
TEST_F(ScenesTest, ThePostRoundSceneFilesTheScoreAndDrainsTheExperience) {
    struct Case {
        std::string storedName;
        std::string sentName;
    };
    for (const Case& round : {Case{"Finn", "Finn"}, Case{"", "N%2FA"}}) {
        SCOPED_TRACE("stored name \"" + round.storedName + "\"");
        engine::World& world = test.world;
        world.Prefs().SetString("PlayerName", round.storedName);
        game::GameManager& manager = *game::GameManager::Instance(test.world);
        manager.localScore = 5;
        manager.scoreMult = 1.5f;
        const game::LevelInfo before = game::Level::GetLevelInfo(world);
        const game::Save filedBefore = game::SaveScore::LoadGame(world);
        const std::size_t urlsBefore = http->Urls().size();

        world.LoadScene(game::GameManager::PostRoundScene);
        test.RunFor(6);

        std::vector<std::string> adds;
        for (std::size_t index = urlsBefore; index < http->Urls().size(); ++index)
            if (http->Urls()[index].find("/add/") != std::string::npos) adds.push_back(http->Urls()[index]);
        ASSERT_EQ(adds.size(), 1u);
        EXPECT_NE(adds[0].find("/add/" + round.sentName + "/5?round="), std::string::npos) << adds[0];

        game::Save expected = filedBefore;
        game::SaveScore::Insert(expected, 5, round.storedName);
        EXPECT_EQ(game::SaveScore::LoadGame(world), expected);

        const game::LevelInfo after = game::Level::GetLevelInfo(world);
        EXPECT_EQ(game::Level::ExpToLevels(before.Level, after.Level) - before.Experience + after.Experience, 8);

        const game::ScorePanele* panel = world.FindFirst<game::ScorePanele>();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->scoreText);
        EXPECT_EQ(panel->scoreText->text, "5");
        EXPECT_FALSE(world.FindFirst<game::UIDrainExp>()) << "the drain has finished and hidden its panel";
        EXPECT_TRUE(world.GetLog().Contains("Upload Succesful"));
        EXPECT_EQ(Errors(), std::vector<std::string>{});
    }
}

// With the service down the world tab says so in the columns' place, and once the service
// answers a later read the board takes the message's place without another press.
TEST_F(ScenesTest, TheWorldTabSaysWhenTheBoardCannotBeReachedAndShowsItOnceItAnswers) {
    // The fixture has already loaded the menu with a working board, so the answers are replaced
    // and the menu is loaded afresh to make its first read fail.
    http->ClearAnswers();
    http->Answer("/pipe/", 0, "");
    test.world.LoadSceneNow(game::GameManager::MenuScene);
    test.RunFrames(2);
    Press("Scores");
    test.RunFrames(2);
    Press("Global Tab");
    test.RunFrames(1);
    // The message object and the label below are kept across the later frames: the same objects
    // are hidden or refilled, not created anew.
    const engine::SceneObject* message = test.world.FindObject("Board Message");
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->IsActiveInHierarchy());
    const engine::Label& names = *test.world.FindObject("Names")->GetComponent<engine::Label>();
    EXPECT_EQ(names.text, "");

    http->ClearAnswers();
    http->Answer("/pipe/", 200, "Ann|50\nBob|40\n");
    // Waiting as long as the longest pause between reads means that another attempt falls within
    // this time, however far the delay has grown.
    test.RunFor(game::GlobalHighscores::LongestRetryDelay);
    EXPECT_FALSE(message->IsActiveInHierarchy());
    // The column takes the part before the bar, one name to a line, with a line break after the
    // last one too.
    EXPECT_EQ(names.text, "Ann\nBob\n");
}

}  // namespace

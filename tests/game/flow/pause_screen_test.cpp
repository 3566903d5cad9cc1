#include <gtest/gtest.h>

#include <memory>

#include "engine/adverts/local_advert_service.h"
#include "engine/http/http_service.h"
#include "engine/ui/button.h"
#include "engine/ui/interface_input.h"
#include "game/cards/card_option.h"
#include "game/flow/game_manager.h"
#include "game/scenes/scenes.h"
#include "game/sharks/pool.h"
#include "game/sharks/shark.h"
#include "support/scripted_http_client.h"
#include "support/temporary_data_directory.h"
#include "support/test_world.h"

namespace {

// The real round, started by picking the first card, with the interface's input as the platforms
// add it.
class PauseScreenTest : public ::testing::Test {
protected:
    PauseScreenTest() {
        test.world.SetDataDirectory(directory.Path());
        engine::SceneObject& interface = test.world.CreateObject("Interface Input");
        interface.KeepAcrossScenes();
        input = &interface.AddComponent<engine::InterfaceInput>();
        engine::SceneObject& services = test.world.CreateObject("Platform Services");
        services.KeepAcrossScenes();
        services.AddComponent<engine::LocalAdvertService>();
        services.AddComponent<engine::HttpService>().client = std::make_shared<testing_support::ScriptedHttpClient>();
        game::RegisterScenes(test.world, game::SceneSettings::Embedded(test.GetLog()));
        test.world.LoadSceneNow(game::GameManager::MenuScene);
        test.RunFor(1);
    }

    void StartRound() {
        test.world.LoadScene(game::GameManager::RoundScene);
        test.RunFor(4.5);
        test.world.FindAll<game::CardOption>()[0]->Object().GetComponentInChildren<engine::Button>()->Press();
        test.RunFor(4);
        ASSERT_TRUE(game::GameManager::Instance(test.world)->GameStarted());
    }

    engine::Button& ButtonNamed(const char* name) {
        return *test.world.FindObject(name)->GetComponent<engine::Button>();
    }
    // Relies on FindObject finding hidden objects too, since it is also asked while the screen is
    // off.
    bool ScreenShown() { return test.world.FindObject("Pause Screen")->IsActiveInHierarchy(); }
    // Where the sharks are: the round's state that moves with its time.
    std::vector<engine::Vector3> SharkPlaces() {
        std::vector<engine::Vector3> places;
        for (game::Shark* shark : test.world.FindAll<game::Shark>()) places.push_back(shark->Object().Position());
        return places;
    }

    // Declared before the world so that it is destroyed after it.
    testing_support::TemporaryDataDirectory directory;
    testing_support::TestWorld test{11};
    engine::InterfaceInput* input = nullptr;
};

TEST_F(PauseScreenTest, OnlyTheRoundIsPausableAndItsScreenFollowsTheWorldsPause) {
    EXPECT_FALSE(test.world.Pausable());
    StartRound();
    EXPECT_TRUE(test.world.Pausable());
    EXPECT_FALSE(ScreenShown());
    // The key and a hidden page pause the world itself; the screen follows.
    test.world.SetPaused(true);
    test.RunFrames(1);
    EXPECT_TRUE(ScreenShown());
    EXPECT_FALSE(test.world.FindObject("Pause Button")->IsActiveSelf());
    test.world.SetPaused(false);
    test.RunFrames(1);
    EXPECT_FALSE(ScreenShown());
    EXPECT_TRUE(test.world.FindObject("Pause Button")->IsActiveSelf());
}

TEST_F(PauseScreenTest, ThePauseButtonStopsTheGamesTimeAndResumeGoesOnWithoutAJump) {
    StartRound();
    test.RunFor(3);
    ASSERT_TRUE(ButtonNamed("Pause Button").Press());
    test.RunFrames(1);
    ASSERT_TRUE(test.world.Paused());
    ASSERT_TRUE(ScreenShown());
    const double pausedAt = test.Time();
    const std::vector<engine::Vector3> places = SharkPlaces();
    ASSERT_FALSE(places.empty());
    const int score = game::GameManager::Instance(test.world)->localScore;

    // A minute of frames, a tap on a shark among them: nothing of the round moves or is hit.
    test.RunFrames(1800);
    test.TapWorld(places[0]);
    test.RunFrames(60);
    EXPECT_EQ(test.Time(), pausedAt);
    EXPECT_EQ(SharkPlaces(), places);
    EXPECT_EQ(game::GameManager::Instance(test.world)->localScore, score);

    // Resume: the next frame is one ordinary step on from where the round stopped.
    ASSERT_TRUE(ButtonNamed("Resume").Press());
    EXPECT_FALSE(test.world.Paused());
    test.RunFrames(1);
    EXPECT_NEAR(test.Time(), pausedAt + 1.0 / 60.0, 1e-9);
    EXPECT_FALSE(ScreenShown());
    test.RunFor(1);
    EXPECT_NE(SharkPlaces(), places);
}

TEST_F(PauseScreenTest, MenuOnTheResumeScreenLeavesTheRoundUnpaused) {
    StartRound();
    ASSERT_TRUE(ButtonNamed("Pause Button").Press());
    test.RunFrames(2);
    ASSERT_TRUE(ButtonNamed("Pause Menu").Press());
    test.RunFor(1.5);
    // Leaving has to lift the pause as well, or the menu would open with its clock standing still.
    EXPECT_FALSE(test.world.Paused());
    EXPECT_EQ(test.world.ActiveSceneIndex(), game::GameManager::MenuScene);
    EXPECT_FALSE(test.world.Pausable());
}

}  // namespace

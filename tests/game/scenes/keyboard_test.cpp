#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/adverts/local_advert_service.h"
#include "engine/http/http_service.h"
#include "engine/ui/interface_input.h"
#include "engine/core/scene_object.h"
#include "engine/storage/preferences.h"
#include "engine/ui/label.h"
#include "game/flow/game_manager.h"
#include "game/scenes/scenes.h"
#include "game/sharks/pool.h"
#include "support/scripted_http_client.h"
#include "support/temporary_data_directory.h"
#include "support/test_world.h"

namespace {

// On a computer, Space or Enter with the pointer away from every button presses the screen's
// default button: on the real menu that must be Play, which leads to the round.
TEST(KeyboardTest, SpaceOnTheMenuPressesPlay) {
    testing_support::TemporaryDataDirectory directory;
    testing_support::TestWorld test{3};
    test.world.SetDataDirectory(directory.Path());
    engine::SceneObject& interface = test.world.CreateObject("Interface Input");
    interface.KeepAcrossScenes();
    auto& input = interface.AddComponent<engine::InterfaceInput>();
    engine::SceneObject& services = test.world.CreateObject("Platform Services");
    services.KeepAcrossScenes();
    services.AddComponent<engine::LocalAdvertService>();
    services.AddComponent<engine::HttpService>().client = std::make_shared<testing_support::ScriptedHttpClient>();
    game::RegisterScenes(test.world, game::SceneSettings::Embedded(test.GetLog()));
    test.world.LoadSceneNow(game::GameManager::MenuScene);
    test.RunFor(1);
    EXPECT_EQ(input.PressFocusedButton(-1, -1), engine::InterfaceInput::Outcome::ButtonPressed);
    test.RunFor(1.5);
    EXPECT_EQ(test.world.ActiveSceneIndex(), game::GameManager::RoundScene);
}

// A player at a computer, on the shipped scenes: Tab walks the focus through every control of a
// screen, and Space or Enter presses the focused one, for the interface alone.
class KeyboardPlayer : public ::testing::Test {
protected:
    KeyboardPlayer() {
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

    // The names of the controls one round of Tab presses visits.
    std::set<std::string> TabRound() {
        std::set<std::string> visited;
        for (int step = 0; step < 40; ++step) {
            input->MoveFocus(engine::InterfaceInput::FocusMove::Next);
            if (const engine::SceneObject* focused = input->FocusedControl()) visited.insert(focused->Name());
        }
        return visited;
    }
    // Tabs to the control of that name; false when Tab never reaches it.
    bool TabTo(const std::string& name) {
        for (int step = 0; step < 40; ++step) {
            input->MoveFocus(engine::InterfaceInput::FocusMove::Next);
            const engine::SceneObject* focused = input->FocusedControl();
            if (focused && focused->Name() == name) return input->FocusRing().has_value();
        }
        return false;
    }
    // Enter, as the platforms send it: a control press at the focused control, in the next frame.
    void Enter() {
        const std::optional<engine::Vector3> point = input->FocusedButtonPoint(-1, -1);
        ASSERT_TRUE(point);
        test.world.Input().QueueControlPress(point->x, point->y);
        test.RunFrames(1);
    }

    testing_support::TemporaryDataDirectory directory;
    testing_support::TestWorld test{3};
    engine::InterfaceInput* input = nullptr;
};

TEST_F(KeyboardPlayer, TabReachesEveryControlOfEachMenuPageAndEnterPressesIt) {
    struct Page {
        const char* opener;
        std::set<std::string> controls;
        const char* back;
    };
    const Page pages[] = {
        {"Skins", {"Carousel Left", "Carousel Right", "Carousel Select", "Panel 0", "Panel 7", "Skin Page Back"}, "Skin Page Back"},
        {"Backgrounds", {"Panel 0", "Panel 3", "Background Page Back"}, "Background Page Back"},
        {"Scores", {"Local Tab", "Global Tab", "Player Name", "Scores Page Back"}, "Scores Page Back"},
        {"Settings", {"Sound Switch", "Motion Switch", "Settings Page Back"}, "Settings Page Back"},
    };
    const std::set<std::string> menu = TabRound();
    for (const char* control : {"Play", "Skins", "Backgrounds", "Scores", "Settings"}) EXPECT_TRUE(menu.contains(control)) << control;
    for (const Page& page : pages) {
        ASSERT_TRUE(TabTo(page.opener)) << page.opener;
        Enter();
        const std::set<std::string> visited = TabRound();
        for (const std::string& control : page.controls) EXPECT_TRUE(visited.contains(control)) << page.opener << ": " << control;
        // Nothing of the menu behind the page.
        EXPECT_FALSE(visited.contains("Play")) << page.opener;
        ASSERT_TRUE(TabTo(page.back)) << page.back;
        Enter();
        EXPECT_TRUE(test.world.FindObject("Play")->IsActiveInHierarchy()) << page.back;
    }
    // Enter on the name field gives it the keyboard.
    ASSERT_TRUE(TabTo("Scores"));
    Enter();
    ASSERT_TRUE(TabTo("Player Name"));
    Enter();
    EXPECT_NE(input->FocusedField(), nullptr);
}

// At level 0 every sea but the first is locked: pressing one tells the level it needs, from the
// unlock rule, and chooses nothing.
TEST_F(KeyboardPlayer, ALockedSeaOrSkinSaysHowItIsUnlocked) {
    struct Case {
        const char* page;
        const char* panel;
        const char* hint;
    };
    for (const Case& locked : {Case{"Backgrounds", "Panel 2", "Reach level 40"}, Case{"Skins", "Panel 1", "Reach level 10"},
                               Case{"Skins", "Panel 7", "Unlocked by a card in a round"}}) {
        ASSERT_TRUE(TabTo(locked.page));
        Enter();
        // The page's first show stores its default choice.
        test.RunFrames(2);
        const std::string before = test.world.Prefs().GetString("ActiveBackground") + test.world.Prefs().GetString("ActiveShark");
        ASSERT_TRUE(TabTo(locked.panel));
        Enter();
        test.RunFrames(1);
        EXPECT_EQ(test.world.FindObject("Watch Notice Text")->GetComponent<engine::Label>()->text, locked.hint) << locked.panel;
        EXPECT_TRUE(test.world.FindObject("Watch Notice Plate")->IsActiveInHierarchy());
        EXPECT_EQ(test.world.Prefs().GetString("ActiveBackground") + test.world.Prefs().GetString("ActiveShark"), before);
        ASSERT_TRUE(TabTo(std::string(locked.page) == "Skins" ? "Skin Page Back" : "Background Page Back"));
        Enter();
    }
}

TEST_F(KeyboardPlayer, KeysPickACardAndPauseWithoutPunching) {
    ASSERT_TRUE(TabTo("Play"));
    Enter();
    test.RunFor(4.5);
    ASSERT_EQ(test.world.ActiveSceneIndex(), game::GameManager::RoundScene);
    // The arrows go across the hand: the card right of the first one is another card.
    ASSERT_TRUE(TabTo("Press"));
    const engine::SceneObject* first = input->FocusedControl();
    input->MoveFocus(engine::InterfaceInput::FocusMove::Right);
    ASSERT_NE(input->FocusedControl(), first);
    EXPECT_EQ(input->FocusedControl()->Name(), "Press");
    Enter();
    test.RunFor(4);
    game::GameManager& manager = *game::GameManager::Instance(test.world);
    ASSERT_TRUE(manager.GameStarted());
    manager.hitSpree = 8;
    ASSERT_TRUE(TabTo("Pause Button"));
    Enter();
    EXPECT_TRUE(test.world.Paused());
    EXPECT_EQ(manager.hitSpree, 8) << "the key on the pause button punched";
    ASSERT_TRUE(TabTo("Resume"));
    Enter();
    EXPECT_FALSE(test.world.Paused());
    EXPECT_EQ(manager.hitSpree, 8) << "the key on Resume punched";
}

}  // namespace

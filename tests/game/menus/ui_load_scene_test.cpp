/*
 * Follows a button press through to its effect: a scene change for UILoadScene and its derived
 * buttons, a close request for UIQuit. A press reaches OnButtonClicked, whose common part plays
 * the sound and starts the fade, and the scene changes when the fade is over. Menu registers two
 * scenes that do nothing but note their index in `built`, so a test can tell which scene was
 * loaded and in which frame.
 */
#include "game/menus/ui_load_scene.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/effects/fade_panel.h"
#include "game/menus/ui_play_script.h"
#include "game/menus/ui_quit.h"
#include "tests/game/effects/audio_test_support.h"
#include "tests/support/test_world.h"

namespace {

// A button that does something of its own before the common work, as a derived button may.
class CountingLoadScene : public engine::ComponentOf<CountingLoadScene, game::UILoadScene> {
public:
    int presses = 0;
    // The common work is not done for an override: without the call to AfterButtonClicked the
    // press would be counted and the scene would stay.
    void OnButtonClicked() override {
        ++presses;
        AfterButtonClicked();
    }
};

// A menu with two target scenes. Quarter-second frames: the fade reaches 0.5 at the press, 1.0 a
// frame later, and changes the scene on the frame after that.
struct Menu {
    // The scene builders keep `this`, so a Menu must stay where it was constructed and not be
    // copied or moved.
    Menu() {
        world.RegisterScene(1, "Round", [this](engine::World&) { built = 1; });
        world.RegisterScene(2, "PostRound", [this](engine::World&) { built = 2; });
    }

    // Left as a separate step because a menu without the panel is a case of its own.
    void AddFadePanel() {
        engine::SceneObject& object = world.CreateObject("FadePanel");
        object.AddComponent<engine::Image>();
        object.AddComponent<game::FadePanel>();
    }

    // The button control and its scene-change behaviour on one object.
    template <class T = game::UILoadScene>
    std::pair<engine::Button*, T*> AddButton(const std::string& name, int index) {
        // Both returned pointers belong to the world. The tests use them before the frames that
        // change the scene.
        engine::SceneObject& object = world.CreateObject("Button");
        auto& control = object.AddComponent<engine::Button>();
        T& load = object.AddComponent<T>();
        load.sceneToLoadName = name;
        load.sceneToLoadIndex = index;
        return {&control, &load};
    }

    testing_support::TestWorld test{1, 0.25};
    // Refers into `test`, so it has to be declared after it.
    engine::World& world = test.world;
    // Index of the scene built last, or 0 while none has been.
    int built = 0;
};

TEST(UILoadScene, APressSoundsAtOnceAndChangesTheSceneOnlyAfterTheFade) {
    struct Case {
        const char* name;
        int index;
        int expected;
    };
    // An empty name falls back to the index. When both are given the name wins: PostRound with
    // index 1 builds scene 2.
    for (const Case& each : {Case{"", 1, 1}, Case{"PostRound", 1, 2}}) {
        Menu menu;
        menu.AddFadePanel();
        auto [control, load] = menu.AddButton(each.name, each.index);
        load->simpleAudioEvent = testing_support::MakeEvent({testing_support::MakeClip("click", 0.1)});
        menu.test.RunFrames(1);

        ASSERT_TRUE(control->Press());
        // No frame has run since the press, so a sound that waited for the next update would fail
        // here.
        ASSERT_EQ(menu.test.Audio().Plays().size(), 1u) << "the sound starts at the press";
        EXPECT_EQ(menu.test.Audio().Plays()[0].clip, "click");
        EXPECT_TRUE(menu.world.FindFirst<game::FadePanel>()->IsRoutineRunning("FadeOut"));
        menu.test.RunFrames(1);
        EXPECT_EQ(menu.built, 0) << "the panel has only just become opaque";
        menu.test.RunFrames(1);
        EXPECT_EQ(menu.built, each.expected) << "name \"" << each.name << "\", index " << each.index;
    }
}

TEST(UILoadScene, APlayButtonAndAnOverriddenPressChangeTheSceneLikeAnyOther) {
    {
        Menu menu;
        menu.AddFadePanel();
        // The name and index are set on UIPlayScript through the members it shares with
        // UILoadScene.
        auto [control, play] = menu.AddButton<game::UIPlayScript>("", 1);
        menu.test.RunFrames(1);
        ASSERT_TRUE(control->Press());
        menu.test.RunFrames(2);
        EXPECT_EQ(menu.built, 1);
    }
    {
        Menu menu;
        menu.AddFadePanel();
        auto [control, counting] = menu.AddButton<CountingLoadScene>("", 2);
        menu.test.RunFrames(1);
        ASSERT_TRUE(control->Press());
        EXPECT_EQ(counting->presses, 1) << "the press reaches the override";
        menu.test.RunFrames(2);
        EXPECT_EQ(menu.built, 2);
    }
}

TEST(UILoadScene, ASceneWithoutAFadePanelChangesAtOnceAndSaysSo) {
    Menu menu;
    auto [control, load] = menu.AddButton("", 1);
    // Checked before any frame has run: the source must be there as soon as the component is
    // added.
    EXPECT_NE(load->audioSource, nullptr) << "an audio source comes with the component";
    EXPECT_EQ(load->audioSource, load->Object().GetComponent<engine::AudioSource>());
    menu.test.RunFrames(1);
    ASSERT_TRUE(control->Press());
    EXPECT_TRUE(menu.test.GetLog().Contains("UILoadScene found no FadePanel; changing the scene without a fade"));
    EXPECT_TRUE(menu.test.Audio().Plays().empty()) << "a button without a sound plays none";
    // One frame is enough here, where the fade takes two.
    menu.test.RunFrames(1);
    EXPECT_EQ(menu.built, 1);
}

TEST(UIQuit, ThePressAsksThePlatformToClose) {
    testing_support::TestWorld test;
    engine::SceneObject& object = test.world.CreateObject("Quit");
    auto& control = object.AddComponent<engine::Button>();
    object.AddComponent<game::UIQuit>();
    test.RunFrames(1);
    // Checked first, so that the request below can only come from the press.
    EXPECT_FALSE(test.world.IsQuitRequested());
    ASSERT_TRUE(control.Press());
    EXPECT_TRUE(test.world.IsQuitRequested());
}

}  // namespace

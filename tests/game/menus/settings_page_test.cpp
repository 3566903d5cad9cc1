#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/adverts/local_advert_service.h"
#include "engine/storage/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/flow/game_identity.h"
#include "game/flow/game_manager.h"
#include "game/menus/player_settings.h"
#include "game/menus/ui_settings_page.h"
#include "game/scenes/scenes.h"
#include "game/sharks/pool.h"
#include "support/fake_device.h"
#include "support/temporary_data_directory.h"
#include "support/test_world.h"

namespace {

using game::PlayerSettings;

// One start of the game on the menu, its preferences in `directory` as the game keeps them.
class Start {
public:
    Start(const testing_support::TemporaryDataDirectory& directory, bool canVibrate = true, bool prefersReducedMotion = false,
          bool canOpenPages = true) {
        engine::World& world = test.world;
        auto fake = std::make_unique<testing_support::FakeDevice>(canVibrate, prefersReducedMotion, canOpenPages);
        device = fake.get();
        world.SetDevice(std::move(fake));
        world.SetDataDirectory(directory.Path());
        world.SetPreferences(std::make_unique<engine::Preferences>(world.GetLog(), directory.File("preferences"),
                                                                 game::GameIdentity().preferencesHeader));
        engine::SceneObject& services = world.CreateObject("Platform Services");
        services.KeepAcrossScenes();
        services.AddComponent<engine::LocalAdvertService>();
        game::RegisterScenes(world, game::SceneSettings::Embedded(test.GetLog()));
        world.LoadSceneNow(game::GameManager::MenuScene);
        test.RunFrames(2);
    }

    // Presses the first button of that name and runs one frame, so that callers see the result. A
    // fatal failure here ends only this helper; the calling test goes on to its next line.
    void Press(const std::string& name) {
        for (engine::Button* button : test.world.FindAll<engine::Button>()) {
            if (button->Object().Name() == name) {
                ASSERT_TRUE(button->Press()) << name;
                test.RunFrames(1);
                return;
            }
        }
        FAIL() << "no pressable button " << name;
    }
    // The picture a switch shows, or "" when it is not on screen.
    std::string Switch(const std::string& name) const {
        // A switch on a closed page still exists, so being found is not enough: an inactive parent
        // also gives "".
        engine::SceneObject* object = test.world.FindObject(name);
        if (!object || !object->IsActiveInHierarchy()) return "";
        return object->GetComponent<engine::Image>()->sprite;
    }

    // Mutable because Switch is const and still has to search the world.
    mutable testing_support::TestWorld test{3};
    // Borrowed from the world, and usable as long as this Start lives.
    testing_support::FakeDevice* device = nullptr;
};

const std::string on = game::UISettingsPage::OnPicture;
const std::string off = game::UISettingsPage::OffPicture;

TEST(SettingsPage, EachSwitchTurnsItsSettingOverAndAllHoldAcrossARestart) {
    testing_support::TemporaryDataDirectory directory;
    {
        // With nothing stored and a plain device, sound and vibration begin on and reduced motion
        // off.
        Start first(directory);
        EXPECT_EQ(first.Switch("Sound Switch"), "") << "the page is closed at first";
        first.Press("Settings");
        EXPECT_EQ(first.Switch("Sound Switch"), on);
        EXPECT_EQ(first.Switch("Motion Switch"), off);
        EXPECT_EQ(first.Switch("Vibration Switch"), on);

        // Each setting is moved away from its default, so one that was not stored would show up
        // after the restart as on, off, on instead of off, on, off.
        first.Press("Sound Switch");
        first.Press("Motion Switch");
        first.Press("Vibration Switch");
        EXPECT_EQ(first.Switch("Sound Switch"), off);
        EXPECT_EQ(first.Switch("Motion Switch"), on);
        EXPECT_EQ(first.Switch("Vibration Switch"), off);
        EXPECT_TRUE(first.test.world.Muted());
        EXPECT_TRUE(PlayerSettings::ReducedMotion(first.test.world));
        EXPECT_FALSE(PlayerSettings::VibrationOn(first.test.world));
        first.Press("Settings Page Back");
        EXPECT_EQ(first.Switch("Sound Switch"), "");
        EXPECT_TRUE(first.test.world.FindObject("Play")->IsActiveInHierarchy());
    }
    // The first game has ended with its block, so these values can only come from the directory.
    Start again(directory);
    // Muted from the start, before any sound could play.
    EXPECT_TRUE(again.test.world.Muted());
    // The world's setting and the audio output are checked apart, as the one could be restored
    // without the other.
    EXPECT_TRUE(again.test.world.Audio().Muted());
    EXPECT_TRUE(PlayerSettings::ReducedMotion(again.test.world));
    EXPECT_FALSE(PlayerSettings::VibrationOn(again.test.world));
    again.Press("Settings");
    EXPECT_EQ(again.Switch("Sound Switch"), off);
    EXPECT_EQ(again.Switch("Motion Switch"), on);
    EXPECT_EQ(again.Switch("Vibration Switch"), off);

    // Turned back on, it stays on.
    again.Press("Sound Switch");
    EXPECT_FALSE(again.test.world.Muted());
    // `again` is still alive here, so the change must reach the directory when the switch is
    // pressed and not when the game ends.
    Start third(directory);
    EXPECT_FALSE(third.test.world.Muted());
}

TEST(SettingsPage, TheMuteKeyAndTheSoundSwitchAreOneSetting) {
    testing_support::TemporaryDataDirectory directory;
    {
        Start start(directory);
        start.Press("Settings");
        // What the M key does on either platform.
        start.test.world.SetMuted(!start.test.world.Muted());
        // No frame runs between the key and this check, so the picture has to change within
        // SetMuted.
        EXPECT_EQ(start.Switch("Sound Switch"), off) << "the open page follows the key";
        start.Press("Sound Switch");
        EXPECT_FALSE(start.test.world.Muted());
        // The last change comes from the key alone, with no press after it that could store the
        // setting instead.
        start.test.world.SetMuted(true);
    }
    Start again(directory);
    EXPECT_TRUE(again.test.world.Muted()) << "a mute by key is kept like one by the switch";
}

TEST(SettingsPage, ReducedMotionStartsAsTheDeviceWishesUntilThePlayerChooses) {
    testing_support::TemporaryDataDirectory directory;
    {
        Start start(directory, true, true);
        EXPECT_TRUE(PlayerSettings::ReducedMotion(start.test.world));
        start.Press("Settings");
        EXPECT_EQ(start.Switch("Motion Switch"), on);
        // The switch turns over the value in force, which is the device's wish: on becomes off,
        // although no choice was stored before.
        start.Press("Motion Switch");
        EXPECT_FALSE(PlayerSettings::ReducedMotion(start.test.world));
    }
    // The player's choice outlasts the device's wish; a device without one reads as off.
    Start again(directory, true, true);
    EXPECT_FALSE(PlayerSettings::ReducedMotion(again.test.world));
    // The first directory already holds a choice, so reading the plain default needs an empty one.
    testing_support::TemporaryDataDirectory fresh;
    Start plain(fresh);
    EXPECT_FALSE(PlayerSettings::ReducedMotion(plain.test.world));
}

TEST(SettingsPage, VibrationShowsOnlyWhereTheDeviceCanVibrateAndBuzzesWhenTurnedOn) {
    testing_support::TemporaryDataDirectory directory;
    {
        // The sound switch is checked as well, because it proves that the page is open and that
        // only the vibration switch is absent.
        Start start(directory, false);
        start.Press("Settings");
        EXPECT_EQ(start.Switch("Sound Switch"), on);
        EXPECT_EQ(start.Switch("Vibration Switch"), "");
    }
    // The earlier start never touched vibration, so it is still on: the first press turns it off
    // and the second on again.
    Start start(directory);
    start.Press("Settings");
    start.Press("Vibration Switch");
    EXPECT_TRUE(start.device->vibrations.empty()) << "turned off in silence";
    start.Press("Vibration Switch");
    EXPECT_EQ(start.device->vibrations.size(), 1u) << "turned on with a buzz";
}

TEST(SettingsPage, TheLicencesButtonOpensTheLicencesPageWhereTheDeviceCanShowIt) {
    testing_support::TemporaryDataDirectory directory;
    {
        Start desktop(directory, true, false, false);
        desktop.Press("Settings");
        EXPECT_FALSE(desktop.test.world.FindObject("Settings Page Licences")->IsActiveInHierarchy())
            << "offered where no page can be shown (the desktop prints them with --licences)";
    }
    Start browser(directory);
    browser.Press("Settings");
    browser.Press("Settings Page Licences");
    EXPECT_EQ(browser.device->openedPages, std::vector<std::string>{game::UISettingsPage::LicencesPage});
    EXPECT_TRUE(browser.test.world.FindObject("Sound Switch")->IsActiveInHierarchy()) << "the settings stay up behind the tab";
}

}  // namespace

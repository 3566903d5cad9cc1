#include "game/menus/select_shark_type.h"

#include <gtest/gtest.h>

#include "engine/storage/atomic_file.h"
#include "engine/storage/preferences.h"
#include "game/menus/display_active_background.h"
#include "game/menus/select_background_type.h"
#include "game/progression/level.h"
#include "support/temporary_data_directory.h"
#include "support/test_world.h"

namespace {

using game::LevelInfo;

class SelectorTest : public ::testing::Test {
protected:
    SelectorTest() { test.world.SetDataDirectory(directory.Path()); }

    void SetLevel(int level) {
        ASSERT_TRUE(engine::WriteFileAtomically(directory.File("SaveData.LevelInfo"), LevelInfo::Encode({level, 0})));
    }
    // A parent with `count` panels, each with picture, lock (shown) and marker (hidden).
    engine::SceneObject& Panels(int count) {
        engine::SceneObject& parent = test.world.CreateObject("Panels");
        for (int index = 0; index < count; ++index) {
            engine::SceneObject& panel = test.world.CreateObject("Panel " + std::to_string(index));
            panel.SetParent(&parent);
            test.world.CreateObject("Picture").SetParent(&panel);
            test.world.CreateObject("Lock").SetParent(&panel);
            engine::SceneObject& marker = test.world.CreateObject("Marker");
            marker.SetParent(&panel);
            marker.SetActive(false);
        }
        return parent;
    }
    game::SelectSharkType& SkinScreen() {
        parent = &Panels(8);
        game::SelectSharkType& screen = test.world.CreateObject("Skins").AddComponent<game::SelectSharkType>();
        screen.sharkPanelsParent = parent;
        return screen;
    }
    bool Locked(int index) const { return parent->Children()[index]->Children()[1]->IsActiveSelf(); }
    bool Marked(int index) const { return parent->Children()[index]->Children()[2]->IsActiveSelf(); }
    std::vector<bool> Unlocked(int level, int pump, int interval = 10) {
        SetLevel(level);
        test.world.Prefs().SetInt("UnlockedPump", pump);
        game::SelectSharkType& screen = SkinScreen();
        screen.sharkUnlockInterval = interval;
        test.RunFrames(1);
        for (int index = 0; index < 8; ++index) EXPECT_EQ(Locked(index), !screen.unlocked[index]) << index;
        return std::vector<bool>(screen.unlocked.begin(), screen.unlocked.end());
    }

    testing_support::TemporaryDataDirectory directory;
    testing_support::TestWorld test;
    engine::SceneObject* parent = nullptr;
};

TEST_F(SelectorTest, SkinsUnlockByLevelAndThePumpSkinByItsPreference) {
    using V = std::vector<bool>;
    EXPECT_EQ(Unlocked(0, 0), (V{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Unlocked(9, 0), (V{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Unlocked(10, 0), (V{1, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Unlocked(60, 0), (V{1, 1, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(Unlocked(100, 2), (V{1, 1, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(Unlocked(0, 1), (V{1, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Unlocked(0, 0, 0), (V{1, 1, 1, 1, 1, 1, 1, 0}));
}

TEST_F(SelectorTest, TheFirstShowStoresTheFirstSkinAndMarksIt) {
    game::SelectSharkType& screen = SkinScreen();
    test.RunFrames(1);
    EXPECT_EQ(test.world.Prefs().GetString("ActiveShark"), "OGShark");
    EXPECT_EQ(screen.currentSelectedIndex, 0);
    EXPECT_TRUE(Marked(0));
}

TEST_F(SelectorTest, SelectingMovesTheMarkerAndALockedPanelIsIgnored) {
    SetLevel(40);
    test.world.Prefs().SetString("ActiveShark", "CyanShark");
    game::SelectSharkType& screen = SkinScreen();
    test.RunFrames(1);
    EXPECT_TRUE(Marked(1));
    screen.SelectShark(3);
    EXPECT_FALSE(Marked(1));
    EXPECT_TRUE(Marked(3));
    EXPECT_EQ(test.world.Prefs().GetString("ActiveShark"), "GreenShark");
    EXPECT_TRUE(test.GetLog().Contains("GreenShark"));

    screen.SelectShark(5);  // locked below level 50
    screen.SelectShark(99);
    EXPECT_TRUE(Marked(3));
    EXPECT_FALSE(Marked(5));
    EXPECT_EQ(test.world.Prefs().GetString("ActiveShark"), "GreenShark");
    EXPECT_EQ(screen.currentSelectedIndex, 3);
}

TEST_F(SelectorTest, AStoredLockedChoiceKeepsItsMarkerAndAnUnknownOneShowsNone) {
    test.world.Prefs().SetString("ActiveShark", "PumpShark");
    game::SelectSharkType& screen = SkinScreen();
    test.RunFrames(1);
    EXPECT_TRUE(Marked(7));
    EXPECT_TRUE(Locked(7));
    EXPECT_EQ(screen.currentSelectedIndex, 7);

    test.world.Prefs().SetString("ActiveShark", "PurpleShark");
    game::SelectSharkType& second = SkinScreen();
    test.RunFrames(1);
    EXPECT_EQ(second.currentSelectedIndex, -1);
    for (int index = 0; index < 8; ++index) EXPECT_FALSE(Marked(index));
}

TEST_F(SelectorTest, BackgroundsUnlockEveryTwentyLevels) {
    SetLevel(40);
    engine::SceneObject& panels = Panels(4);
    game::SelectBackgroundType& screen = test.world.CreateObject("Backgrounds").AddComponent<game::SelectBackgroundType>();
    screen.backgroundPanelsParent = panels;
    test.RunFrames(1);
    EXPECT_EQ(screen.unlocked, (std::vector<std::uint8_t>{1, 1, 1, 0}));
    EXPECT_EQ(test.world.Prefs().GetString("ActiveBackground"), "Default");
    screen.SelectBackground(3);
    EXPECT_EQ(test.world.Prefs().GetString("ActiveBackground"), "Default");
    screen.SelectBackground(2);
    EXPECT_EQ(test.world.Prefs().GetString("ActiveBackground"), "UpsideDown");
    EXPECT_EQ(screen.currentSelectedIndex, 2);
}

TEST_F(SelectorTest, AScreenWithTooFewPanelsWarnsAndUsesThoseItHas) {
    parent = &Panels(3);
    game::SelectSharkType& screen = test.world.CreateObject("Skins").AddComponent<game::SelectSharkType>();
    screen.sharkPanelsParent = parent;
    screen.sharkUnlockInterval = 0;
    test.RunFrames(1);
    EXPECT_EQ(screen.sharkPanels.size(), 3u);
    EXPECT_EQ(screen.unlocked, (std::vector<std::uint8_t>{1, 1, 1, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(test.GetLog().Contains("The skin screen has 3 panels for 8 names"));
}

TEST(DisplayActiveBackground, ShowsTheStoredBackgroundOrTheFirst) {
    const std::pair<const char*, const char*> cases[] = {{"Dawn", "Dawn"}, {"Nowhere", "Default"}, {"", "Default"}};
    for (auto [stored, shown] : cases) {
        testing_support::TestWorld test;
        if (*stored) test.world.Prefs().SetString("ActiveBackground", stored);
        engine::SceneObject& object = test.world.CreateObject("Background");
        game::DisplayActiveBackground& display = object.AddComponent<game::DisplayActiveBackground>();
        display.Backgrounds = {"Default", "Dawn", "UpsideDown", "BloodMoon"};
        engine::SceneObject& picture = test.world.CreateObject("Picture");
        picture.SetParent(&object);
        engine::SpriteRenderer& renderer = picture.AddComponent<engine::SpriteRenderer>();
        test.RunFrames(1);
        EXPECT_EQ(renderer.sprite, shown) << stored;
        EXPECT_EQ(display.ActiveBackground, shown) << stored;
        EXPECT_EQ(test.world.Prefs().GetString("ActiveBackground"), stored) << "the display stores nothing";
    }
}

}  // namespace

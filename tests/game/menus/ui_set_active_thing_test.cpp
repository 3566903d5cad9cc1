/*
 * Checks the carousel of sharks: how it lays out its panels, slides, respects locks, and stores
 * and highlights the choice. Two positions must be kept apart: thingIndex is the panel in view,
 * moved by GoLeft and GoRight, while previousIndex is the highlighted choice, or −1 for none.
 * SelectThing turns the first into the second and writes the name to the "ActiveShark" preference.
 * The skin grid uses the same preference, and one test runs both screens side by side.
 */
#include "game/menus/ui_set_active_thing.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/storage/atomic_file.h"
#include "engine/storage/preferences.h"
#include "game/menus/select_shark_type.h"
#include "game/progression/level_info.h"
#include "support/temporary_data_directory.h"
#include "support/test_world.h"

namespace {

// Seven panels of 200 reference pixels placed at one spot, each with its highlight image and a
// lock image.
class CarouselTest : public ::testing::Test {
protected:
    // The panels all start at one spot, so any spread seen later is the carousel's work. No frame
    // runs here, which lets each test set preferences, a save or an interval before the carousel
    // first reads them.
    CarouselTest() {
        test.world.SetDataDirectory(directory.Path());
        carousel = &test.world.CreateObject("Carousel").AddComponent<game::UISetActiveThing>();
        for (int index = 0; index < 7; ++index) {
            engine::SceneObject& panel = test.world.CreateObject("Panel " + std::to_string(index));
            engine::RectTransform& rect = panel.AddComponent<engine::RectTransform>();
            rect.sizeDelta = {200, 300};
            rect.anchoredPosition = {10, 20};
            panel.AddComponent<engine::Image>().color = engine::Color::Clear();
            carousel->ThingPanels[index] = rect;
            carousel->Locks[index] = test.world.CreateObject("Lock").AddComponent<engine::Image>();
        }
    }

    float X(int index) const { return carousel->ThingPanels[index]->anchoredPosition.x; }
    // Reads the image on the panel itself, whose colour serves as the highlight.
    engine::Color Highlight(int index) const {
        return carousel->ThingPanels[index]->Object().GetComponent<engine::Image>()->color;
    }

    // Declared before the world, so it is destroyed after it and the files outlast their user.
    testing_support::TemporaryDataDirectory directory;
    testing_support::TestWorld test;
    game::UISetActiveThing* carousel;
};

TEST_F(CarouselTest, TheFirstFrameSpreadsThePanelsIntoAStripAndHighlightsTheStoredChoice) {
    // RedShark is the name of panel 2.
    test.world.Prefs().SetString("ActiveShark", "RedShark");
    test.RunFrames(1);
    EXPECT_FLOAT_EQ(carousel->thingWidth, 200);
    for (int index = 0; index < 7; ++index) {
        // Neighbours lie one width apart: 10, 210, 410 and so on up to 1210.
        EXPECT_FLOAT_EQ(X(index), 10 + 200.0f * index);
        EXPECT_FALSE(carousel->Locks[index]->IsEnabled()) << "interval 0 unlocks every panel";
        EXPECT_EQ(Highlight(index), (index == 2 ? engine::Color{0, 1, 0, 1} : engine::Color::Clear())) << index;
    }
    EXPECT_EQ(carousel->thingIndex, 0) << "it still opens on the first panel";
    EXPECT_EQ(carousel->previousIndex, 2);
}

TEST_F(CarouselTest, NothingIsHighlightedWhenTheStoredChoiceIsNotInTheStrip) {
    test.world.Prefs().SetString("ActiveShark", "PumpShark");
    test.RunFrames(1);
    for (int index = 0; index < 7; ++index) EXPECT_EQ(Highlight(index), engine::Color::Clear()) << index;
    EXPECT_EQ(carousel->previousIndex, -1);
}

// The skin grid and the carousel on one page: whichever the player chooses in, both show the same
// skin, and a panel that stops being the choice keeps its frame.
TEST_F(CarouselTest, TheCarouselAndTheSkinGridAlwaysShowTheSameChoice) {
    // The save and the preferences are in place before the first frame, after which both screens
    // must already show the stored choice.
    ASSERT_TRUE(engine::WriteFileAtomically(directory.File("SaveData.LevelInfo"), game::LevelInfo::Encode({100, 0})));
    test.world.Prefs().SetInt("UnlockedPump", 1);
    test.world.Prefs().SetString("ActiveShark", "RedShark");
    const engine::Color frame = engine::Color::White();
    // White and not clear, so that a carousel that cleared a panel instead of giving back its own
    // colour would be caught.
    for (int index = 0; index < 7; ++index) carousel->ThingPanels[index]->Object().GetComponent<engine::Image>()->color = frame;
    engine::SceneObject& grid = test.world.CreateObject("Panels");
    // One panel more than the strip has: index 7 is the pump skin, which only the grid can show.
    for (int index = 0; index < 8; ++index) {
        engine::SceneObject& panel = test.world.CreateObject("Panel " + std::to_string(index));
        panel.SetParent(&grid);
        // The order matters, as the children are addressed by position: the marker is child 2.
        for (const char* part : {"Picture", "Lock", "Marker"}) test.world.CreateObject(part).SetParent(&panel);
        panel.Children()[2]->SetActive(false);
    }
    auto& screen = test.world.CreateObject("Skins").AddComponent<game::SelectSharkType>();
    screen.sharkPanelsParent = &grid;
    test.RunFrames(1);

    const engine::Color green{0, 1, 0, 1};
    auto marked = [&] {
        std::vector<int> shown;
        for (int index = 0; index < 8; ++index)
            if (grid.Children()[index]->Children()[2]->IsActiveSelf()) shown.push_back(index);
        return shown;
    };
    // Collects the green panels and at the same time checks that each other panel still has its
    // frame.
    auto highlighted = [&] {
        std::vector<int> shown;
        for (int index = 0; index < 7; ++index) {
            const engine::Color colour = Highlight(index);
            EXPECT_TRUE(colour == green || colour == frame) << "panel " << index << " lost its frame";
            if (colour == green) shown.push_back(index);
        }
        return shown;
    };
    EXPECT_EQ(marked(), std::vector<int>{2});
    EXPECT_EQ(highlighted(), std::vector<int>{2});

    // The carousel opened on panel 0 although 2 is chosen, so one step right brings panel 1,
    // CyanShark, into view.
    carousel->GoRight();
    while (carousel->changing) test.RunFrames(1);
    carousel->SelectThing();
    EXPECT_EQ(test.world.Prefs().GetString("ActiveShark"), "CyanShark");
    // No frame has run since SelectThing, so the grid must hear of the choice at once.
    EXPECT_EQ(marked(), std::vector<int>{1}) << "the grid follows the carousel";
    EXPECT_EQ(highlighted(), std::vector<int>{1});
    carousel->GoRight();
    while (carousel->changing) test.RunFrames(1);
    carousel->SelectThing();
    EXPECT_EQ(marked(), std::vector<int>{2});
    EXPECT_EQ(highlighted(), std::vector<int>{2}) << "and panel 1 keeps its frame";

    // Now the choice is made in the grid, and the carousel has to move its highlight without being
    // touched.
    screen.SelectShark(4);
    EXPECT_EQ(marked(), std::vector<int>{4});
    EXPECT_EQ(highlighted(), std::vector<int>{4}) << "the carousel follows the grid";
    EXPECT_EQ(carousel->previousIndex, 4);

    // Panel 4 has to get its frame back although no other panel in the strip takes over the
    // highlight.
    screen.SelectShark(7);
    EXPECT_EQ(marked(), std::vector<int>{7});
    EXPECT_EQ(highlighted(), std::vector<int>{}) << "the pump skin has no panel in the strip";
    EXPECT_EQ(carousel->previousIndex, -1);
}

TEST_F(CarouselTest, ASlideMovesExactlyOneWidthInAboutHalfASecondAndIgnoresPressesMeanwhile) {
    test.RunFrames(1);
    carousel->GoLeft();
    EXPECT_FALSE(carousel->changing) << "nothing left of panel 0";

    const double start = test.Time();
    carousel->GoRight();
    // The index changes at the press, ahead of the panels, which are still sliding towards it.
    EXPECT_EQ(carousel->thingIndex, 1);
    EXPECT_FLOAT_EQ(X(1), 210) << "the first frame of a slide leaves the panels in place";
    test.RunFor(0.25);
    // Half the time covers half the width. The tolerance is one frame of movement: 200 in 0.5 s at
    // 60 frames per second is 200 / 30 a frame.
    EXPECT_NEAR(X(1), 210 - 100, 200.0 / 30 + 0.01);
    // Both calls come in the middle of the slide and must have no effect: the index stays at 1 and
    // nothing is stored.
    carousel->GoRight();
    carousel->SelectThing();
    EXPECT_EQ(carousel->thingIndex, 1);
    EXPECT_FALSE(test.world.Prefs().HasKey("ActiveShark"));
    while (carousel->changing) test.RunFrames(1);
    EXPECT_NEAR(test.Time() - start, 0.5, 1.5 / 60);
    // The slide ends exactly one width on, with no overshoot from the last frame: 210 − 200 and 10
    // − 200.
    EXPECT_FLOAT_EQ(X(1), 10);
    EXPECT_FLOAT_EQ(X(0), -190);
}

TEST_F(CarouselTest, ChoosingHighlightsThePanelInViewAndStoresItsName) {
    test.RunFrames(1);
    // Waits for the end of the slide, because a press during one is ignored and the steps below
    // would be lost.
    auto slideRight = [&] {
        carousel->GoRight();
        while (carousel->changing) test.RunFrames(1);
    };
    slideRight();
    slideRight();
    carousel->SelectThing();
    slideRight();
    slideRight();
    carousel->SelectThing();
    // Panel 2 was chosen first and must return to its own colour, which is clear here, when panel
    // 4 takes over.
    EXPECT_EQ(Highlight(2), engine::Color::Clear());
    EXPECT_EQ(Highlight(4), (engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(test.world.Prefs().GetString("ActiveShark"), "WhiteShark");

    // Two more steps go from panel 4 to 6, the last one, where a further press must not start a
    // slide.
    slideRight();
    slideRight();
    carousel->GoRight();
    EXPECT_FALSE(carousel->changing) << "nothing right of the last name";
    EXPECT_EQ(carousel->thingIndex, 6);
}

TEST_F(CarouselTest, ALockedPanelCannotBeChosen) {
    ASSERT_TRUE(engine::WriteFileAtomically(directory.File("SaveData.LevelInfo"), game::LevelInfo::Encode({10, 0})));
    // With an interval of 10, panel 1 needs 10 and panel 2 needs 20. The save holds 10, so panel 1
    // is just open, the limit included, and panel 2 is locked.
    carousel->LevelIntervalToUnlockTheThing___Yes = 10;
    test.RunFrames(1);
    EXPECT_FALSE(carousel->Locks[1]->IsEnabled());
    EXPECT_TRUE(carousel->Locks[2]->IsEnabled());
    // A locked panel can still be brought into view; only choosing it is refused.
    for (int step = 0; step < 2; ++step) {
        carousel->GoRight();
        while (carousel->changing) test.RunFrames(1);
    }
    carousel->SelectThing();
    EXPECT_FALSE(test.world.Prefs().HasKey("ActiveShark"));
    EXPECT_EQ(carousel->previousIndex, -1);
}

}  // namespace

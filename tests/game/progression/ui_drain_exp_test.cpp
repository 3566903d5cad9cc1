/*
 * Plays the post-round experience drain frame by frame and checks the labels, the bar, the saved
 * record and the button held meanwhile. UIDrainExp takes an amount from its starter or from the
 * score panel, pours it into Level one slide per level, then pauses, fades its panel and
 * deactivates its object. UIConstrictButtonWhileDraining keeps its button disabled until the drain
 * is over. The last test covers UISetLevelDisplay, which shows the stored level, its rank and the
 * progress towards the next.
 */
#include "game/progression/ui_drain_exp.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/storage/atomic_file.h"
#include "engine/ui/button.h"
#include "game/highscores/score_panele.h"
#include "game/progression/level.h"
#include "game/progression/ui_constrict_button_while_draining.h"
#include "game/progression/ui_set_level_display.h"
#include "support/temporary_data_directory.h"
#include "support/test_world.h"

namespace {

using game::Level;
using game::LevelInfo;

// The post-round panel: the drain with its two labels and bar, and a button held while it runs.
class DrainTest : public ::testing::Test {
protected:
    DrainTest() {
        test.world.SetDataDirectory(directory.Path());
        engine::SceneObject& panelObject = test.world.CreateObject("Drain panel");
        panel = &panelObject.AddComponent<engine::PanelGroup>();
        drain = &panelObject.AddComponent<game::UIDrainExp>();
        drain->expText = expText = &test.world.CreateObject("Exp").AddComponent<engine::Label>();
        drain->levelText = levelText = &test.world.CreateObject("Level").AddComponent<engine::Label>();
        drain->levelFlash = bar = &test.world.CreateObject("Bar").AddComponent<engine::Image>();
        engine::SceneObject& buttonObject = test.world.CreateObject("Play again");
        button = &buttonObject.AddComponent<engine::Button>();
        buttonObject.AddComponent<game::UIConstrictButtonWhileDraining>();
    }

    // StartRoutine runs the routine up to its first wait at once, so the tests can read the slide
    // times and the first texts before a frame has run.
    void StartDrain(int amount) { ASSERT_TRUE(drain->StartRoutine("StartDrain", engine::RoutineArgument(amount))); }

    // Runs until the drain has finished, noting when the level number changed.
    void RunDrain() {
        std::string shownLevel = levelText->text;
        // 1,200 frames, 20 seconds at 60 a second, bound the loop should Draining stay true.
        for (int frame = 0; frame < 60 * 20 && drain->Draining; ++frame) {
            test.RunFrames(1);
            if (levelText->text != shownLevel) {
                shownLevel = levelText->text;
                levelSteps.push_back(test.Time());
            }
            // rfind from position 0 matches the prefix only at the very start of the text. While
            // pouring, the label holds a bare number, which is the part kept in countdown;
            // std::stoi would throw on other text.
            if (!expText->text.empty() && expText->text.rfind("Exp: ", 0) != 0) countdown.push_back(std::stoi(expText->text));
        }
    }

    LevelInfo Stored() const {
        return LevelInfo::Decode(engine::ReadWholeFile(directory.File("SaveData.LevelInfo")).value()).value();
    }

    testing_support::TemporaryDataDirectory directory;
    testing_support::TestWorld test;
    engine::PanelGroup* panel;
    game::UIDrainExp* drain;
    engine::Label* expText;
    engine::Label* levelText;
    engine::Image* bar;
    engine::Button* button;
    std::vector<double> levelSteps;
    std::vector<int> countdown;
};

// 100 pays 5, 20 and 45 for levels 1 to 3 and leaves 30, which makes four slides: one first slide
// of 0.537 s and three of 0.716 s. The number left to pour therefore passes 95, 75 and 30 before
// it reaches 0.
TEST_F(DrainTest, AHundredFromLevelZeroRisesToLevelThreeWithThirtyLeft) {
    StartDrain(100);
    EXPECT_NEAR(drain->timeFirstSlide, 0.537, 0.001);
    EXPECT_NEAR(drain->timePerSlide, 0.716, 0.001);
    EXPECT_EQ(expText->text, "Exp: 100");
    EXPECT_EQ(levelText->text, "0");
    test.RunFor(0.95);
    EXPECT_EQ(expText->text, "Exp: 100") << "the first second shows the starting state";
    EXPECT_FALSE(button->interactable);

    RunDrain();
    // Each slide's experience is saved as the slide begins; the level shows at the slide's end.
    const double frame = 1.0 / 60;
    ASSERT_EQ(levelSteps.size(), 3u);
    // The opening second comes before the first slide. The tolerance widens by a frame per step
    // because each slide can end only on a whole frame, and those delays add up.
    EXPECT_NEAR(levelSteps[0], 1.0 + 0.537, 2 * frame);
    EXPECT_NEAR(levelSteps[1], 1.0 + 0.537 + 0.716, 3 * frame);
    EXPECT_NEAR(levelSteps[2], 1.0 + 0.537 + 2 * 0.716, 4 * frame);
    EXPECT_EQ(levelText->text, "3");
    EXPECT_EQ(Stored(), LevelInfo(3, 30));
    // 30 of the 80 that level 4 costs.
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0.375f);
    for (int boundary : {95, 75, 30, 0})
        EXPECT_NE(std::find(countdown.begin(), countdown.end(), boundary), countdown.end()) << boundary;
    // Read backwards the numbers must not fall, so repeats are allowed but a rise is not.
    EXPECT_TRUE(std::is_sorted(countdown.rbegin(), countdown.rend())) << "the number only counts down";
    EXPECT_EQ(countdown.back(), 0);

    // Then a second's pause and a fade of about 1.7 s, and the panel is gone.
    EXPECT_NEAR(test.Time(), 1.0 + 0.537 + 3 * 0.716 + 1.0 + 1 / 0.6, 6 * frame);
    EXPECT_FLOAT_EQ(panel->Alpha(), 0);
    EXPECT_FALSE(drain->Object().IsActiveSelf());
    EXPECT_FALSE(button->interactable);
    test.RunFrames(1);
    EXPECT_TRUE(button->interactable) << "released on the first frame after the drain";
}

TEST_F(DrainTest, NothingToPourIsOneSlideOfASecond) {
    // 10 pays 5 for level 1 and leaves 5, the record that must come through unchanged.
    Level::AddExperience(test.world, 10);
    StartDrain(0);
    EXPECT_FLOAT_EQ(drain->timeFirstSlide, 1.0f);
    const float before = bar->FillAmount();
    RunDrain();
    EXPECT_EQ(expText->text, "0");
    EXPECT_FLOAT_EQ(bar->FillAmount(), before);
    EXPECT_EQ(Stored(), LevelInfo(1, 5));
}

// RunDrain is called without StartDrain, so no amount is handed over. Stored would throw if the
// file had not been created, so this also shows that the drain touched the record.
TEST_F(DrainTest, WithoutAStarterOrAScorePanelItPoursNothing) {
    RunDrain();
    EXPECT_EQ(Stored(), LevelInfo(0, 0));
}

// 25 is exactly 5 + 20, so the last level is paid with nothing over: the bar must show 0 of 45,
// not a full bar.
TEST_F(DrainTest, AnAmountEndingOnALevelBoundaryLeavesTheBarEmpty) {
    StartDrain(25);
    RunDrain();
    EXPECT_EQ(Stored(), LevelInfo(2, 0));
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0);
    EXPECT_EQ(expText->text, "0");
}

// The slide time comes out as NaN for this amount, yet the whole amount must still be stored: 3 −
// 60 = −57, with the level staying at 0.
TEST_F(DrainTest, AVeryNegativeAmountLowersTheExperienceInOneQuickSlide) {
    Level::AddExperience(test.world, 3);
    StartDrain(-60);
    EXPECT_TRUE(std::isnan(drain->timeFirstSlide));
    RunDrain();
    EXPECT_EQ(Stored(), LevelInfo(0, -57));
}

TEST_F(DrainTest, WithoutAStarterItPoursTheNumberOnTheScorePanel) {
    engine::SceneObject& scoreObject = test.world.CreateObject("Score");
    scoreObject.AddComponent<engine::Label>();
    // The points are put on the panel before the first frame, in which the drain starts by itself
    // and reads them. 30 pays 5 and 20 and leaves 5.
    scoreObject.AddComponent<game::ScorePanele>().SkrivPoeng(30);
    test.RunFrames(1);
    EXPECT_TRUE(drain->stupidDraining);
    EXPECT_EQ(expText->text, "Exp: 30");
    RunDrain();
    EXPECT_EQ(Stored(), LevelInfo(2, 5));
}

TEST(UIConstrictButtonWhileDraining, WithoutADrainTheButtonIsAlwaysEnabled) {
    testing_support::TestWorld test;
    engine::SceneObject& buttonObject = test.world.CreateObject("Button");
    engine::Button& button = buttonObject.AddComponent<engine::Button>();
    // Disabled beforehand, so that the component has something to change.
    button.interactable = false;
    buttonObject.AddComponent<game::UIConstrictButtonWhileDraining>();
    test.RunFrames(1);
    EXPECT_TRUE(button.interactable);
}

TEST(UISetLevelDisplay, ShowsTheLevelItsRankAndTheProgress) {
    testing_support::TemporaryDataDirectory directory;
    testing_support::TestWorld test;
    test.world.SetDataDirectory(directory.Path());
    // Levels 1 to 15 cost 6,200 together, so the record becomes (15, 128). Level 16 costs 5·256 =
    // 1,280, which makes the fill one tenth.
    Level::AddExperience(test.world, Level::ExpToLevels(0, 15) + 128);
    game::UISetLevelDisplay& display = test.world.CreateObject("Level").AddComponent<game::UISetLevelDisplay>();
    engine::Label& level = test.world.CreateObject("Number").AddComponent<engine::Label>();
    engine::Label& rank = test.world.CreateObject("Rank").AddComponent<engine::Label>();
    engine::Image& fill = test.world.CreateObject("Fill").AddComponent<engine::Image>();
    display.levelText = level;
    display.levelRankText = rank;
    display.levelFlashFill = fill;
    test.RunFrames(1);
    EXPECT_EQ(level.text, "15");
    EXPECT_EQ(rank.text, "Sea Stone");
    EXPECT_FLOAT_EQ(fill.FillAmount(), 128.0f / 1280.0f);

    // Neighbours such as 5 and 6, 25 and 26, or 94 and 95 pin both sides of a rank's limit; 14
    // pairs with the level 15 shown above.
    const std::pair<int, const char*> ranks[] = {
        {0, "Shark Bait"},   {5, "Shark Bait"},         {6, "Fish out of Water"}, {14, "Fish out of Water"},
        {25, "Sea Stone"},   {26, "Salmon"},            {35, "Dolphin"},          {45, "Dolphin"},
        {55, "Great White Shark"}, {66, "Shark Tanker"}, {85, "Shark Killer"},    {94, "Shark Calamity"},
        {95, "Shark God"},   {1000, "Shark God"},
    };
    for (auto [levelNumber, name] : ranks) EXPECT_EQ(display.RankName(levelNumber), name) << levelNumber;
}

}  // namespace

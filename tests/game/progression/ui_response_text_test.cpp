/*
 * Follows the popup word through its life of a hundred frames. PrintDef sets the text and starts a
 * grow, which hands over to the ShrinkText routine; when that ends, it empties the label and puts
 * the font back to 80. The tests count frames from the PrintDef call, which itself makes the first
 * step.
 */
#include "game/progression/ui_response_text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/label.h"
#include "tests/support/test_world.h"

namespace {

struct UIResponseTextTest : ::testing::Test {
    UIResponseTextTest() {
        engine::SceneObject& object = test.world.CreateObject("ResponseText");
        label = &object.AddComponent<engine::Label>();
        label->fontSize = 80;
        popup = &object.AddComponent<game::UIResponseText>();
        popup->responseText = label;
        test.RunFrames(1);
    }

    testing_support::TestWorld test;
    engine::Label* label;
    game::UIResponseText* popup;
};

TEST_F(UIResponseTextTest, AWordSwellsShrinksBackHalfWayAndVanishesAfterAHundredFrames) {
    popup->PrintDef("Double!");
    EXPECT_EQ(label->text, "Double!");
    // The first of fifty steps of one point; the other 49 bring the size to 130. Shrinking takes
    // two points a frame, so 25 frames lead back to 80, and the word then rests for 25 more.
    EXPECT_EQ(label->fontSize, 81);
    test.RunFrames(49);
    EXPECT_EQ(label->fontSize, 130);
    test.RunFrames(25);
    EXPECT_EQ(label->fontSize, 80);
    test.RunFrames(25);
    EXPECT_EQ(label->text, "Double!");
    EXPECT_EQ(label->fontSize, 80);
    test.RunFrames(1);
    EXPECT_EQ(label->text, "");
    EXPECT_FALSE(popup->IsRoutineRunning("ShrinkText"));
}

TEST_F(UIResponseTextTest, ANewWordTakesOverAndOnlyTheLastShrinkEmptiesTheLabel) {
    popup->PrintDef("Double!");
    test.RunFrames(20);
    popup->PrintDef("Triple!");
    EXPECT_EQ(label->text, "Triple!");

    // Every frame until the last grow's shrink has run out shows the newer word.
    float largest = 0;
    int emptiedAfter = 0;
    for (int frame = 1; frame <= 110 && emptiedAfter == 0; ++frame) {
        test.RunFrames(1);
        largest = std::max(largest, label->fontSize);
        if (label->text.empty()) emptiedAfter = frame;
        else EXPECT_EQ(label->text, "Triple!") << "frame " << frame;
    }
    // Counted from the second word. The first word's own end would have fallen at frame 80.
    EXPECT_EQ(emptiedAfter, 100);
    EXPECT_LE(largest, game::UIResponseText::LargestFontSize);
    EXPECT_GT(largest, 130);  // the overlapping grows swelled it faster
    EXPECT_EQ(label->fontSize, 80);
}

// From 81 the word grows to 131 and shrinks by twos through 81 to 79, passing 80 without meeting
// it.
TEST_F(UIResponseTextTest, AnOddSizeShrinksBelowRestAndTheResetPutsItBack) {
    label->fontSize = 81;
    popup->PrintDef("Double!");
    float smallest = 200;
    for (int frame = 0; frame < 99; ++frame) {
        test.RunFrames(1);
        smallest = std::min(smallest, label->fontSize);
    }
    EXPECT_EQ(smallest, 79);
    test.RunFrames(1);
    EXPECT_EQ(label->fontSize, 80);
    EXPECT_EQ(label->text, "");
}

}  // namespace

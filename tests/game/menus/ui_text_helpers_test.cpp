/*
 * Runs two label helpers frame by frame in a test world and checks what they leave on their
 * labels. UIDropShadowText copies its parent's text into the label on its own object as a frame
 * runs. UISavedText lowers its label's opacity at a set speed, then deactivates its own object
 * until Show is called. The tests therefore change state, run frames and then read the label.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/label.h"
#include "game/menus/ui_drop_shadow_text.h"
#include "game/menus/ui_saved_text.h"
#include "tests/support/test_world.h"

namespace {

TEST(UIDropShadowText, FollowsTheParentLabelOnTheNextFrame) {
    testing_support::TestWorld test;
    auto& parent = test.world.CreateObject("Score").AddComponent<engine::Label>();
    parent.text = "Score: 0";
    engine::SceneObject& shadowObject = test.world.CreateObject("Score shadow");
    auto& shadow = shadowObject.AddComponent<engine::Label>();
    shadowObject.AddComponent<game::UIDropShadowText>().ParentText = &parent;
    test.RunFrames(1);
    EXPECT_EQ(shadow.text, "Score: 0");

    parent.text = "Score: 120";
    // No frame has run since the parent changed, so the shadow still holds the old copy.
    EXPECT_EQ(shadow.text, "Score: 0");
    test.RunFrames(1);
    EXPECT_EQ(shadow.text, "Score: 120");

    // A parent that goes away leaves the shadow with the last text it showed.
    test.world.Destroy(parent.Object());
    test.RunFrames(2);
    EXPECT_EQ(shadow.text, "Score: 120");
}

struct SavedMessage {
    explicit SavedMessage(double step) : test(1, step) {
        engine::SceneObject& object = test.world.CreateObject("Saved");
        label = &object.AddComponent<engine::Label>();
        label->color = {0.2f, 0.9f, 0.3f, 1};
        saved = &object.AddComponent<game::UISavedText>();
        saved->speed = 2;
    }
    testing_support::TestWorld test;
    engine::Label* label;
    game::UISavedText* saved;
};

TEST(UISavedText, FadesOutAtItsSpeedThenHidesAndCanBeShownAgain) {
    // Quarter-second frames: t is 0, 0.5 and 1, each written as 1 − t, then the message hides.
    SavedMessage message(0.25);
    std::vector<float> opacities;
    // The limit of ten ends the loop even if the message stays active.
    while (message.saved->Object().IsActiveSelf() && opacities.size() < 10) {
        message.test.RunFrames(1);
        if (message.saved->Object().IsActiveSelf()) opacities.push_back(message.label->color.a);
    }
    EXPECT_EQ(opacities, (std::vector<float>{1, 0.5f, 0}));
    EXPECT_EQ(message.label->color.g, 0.9f) << "only the opacity changes";

    message.saved->Show();
    EXPECT_TRUE(message.saved->Object().IsActiveInHierarchy());
    EXPECT_EQ(message.label->color.a, 1);
    // Show has already written opacity 1, so three frames are enough: 0.5, 0, then hidden. The
    // first run needed a fourth frame for the opening 1.
    message.test.RunFrames(3);
    EXPECT_FALSE(message.saved->Object().IsActiveSelf());
}

TEST(UISavedText, AtSixtyFramesASpeedOfTwoHidesTheMessageAfterAboutHalfASecond) {
    SavedMessage message(1.0 / 60.0);
    message.test.RunFrames(1);
    const double started = message.test.Time();
    float lastVisible = 1;
    while (message.saved->Object().IsActiveSelf() && message.test.Time() < started + 2) {
        // Read before the frame runs, so it still holds the last visible opacity once that frame
        // hides the object.
        lastVisible = message.label->color.a;
        message.test.RunFrames(1);
    }
    const double hiddenAfter = message.test.Time() - started;
    EXPECT_GE(hiddenAfter, 0.5 - 1e-9);
    // At speed 2, t grows by 2/60 a frame and reaches 1 after about 30 frames, or 0.5 s. The upper
    // bound leaves two frames for rounding and for the frame that hides the message.
    EXPECT_LE(hiddenAfter, 0.5 + 2.0 / 60 + 1e-9);
    EXPECT_GE(lastVisible, -1e-5f) << "the last opacity written is 1 − t for a t of at most 1";
    EXPECT_LT(lastVisible, 1.0f / 30 + 1e-5f);
}

}  // namespace

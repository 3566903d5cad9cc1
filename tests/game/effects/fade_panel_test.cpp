/*
 * Steps panel fades with a chosen frame length and reads the image's alpha, the callback count or
 * the active scene. Alpha moves by twice the frame time on each step, so the frame length decides
 * how many frames a fade takes. Starting a fade already takes its first step, before the world
 * runs another frame.
 */
#include "game/effects/fade_panel.h"

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "tests/support/test_world.h"

namespace {

// Not a gtest fixture class, so each test can pass its own frame length. The image is added before
// the panel, which logs a missing Image as soon as it is added.
struct FadePanelTest {
    explicit FadePanelTest(double step) : test(1, step) {
        engine::SceneObject& object = test.world.CreateObject("FadePanel");
        image = &object.AddComponent<engine::Image>();
        image->color = {0.1f, 0.2f, 0.3f, 1};
        panel = &object.AddComponent<game::FadePanel>();
        test.RunFrames(1);
    }

    testing_support::TestWorld test;
    engine::Image* image;
    game::FadePanel* panel;
};

TEST(FadePanel, FadeInClearsThePanelInAboutFifteenFramesAtThirtyPerSecond) {
    FadePanelTest fixture(1.0 / 30.0);
    ASSERT_TRUE(fixture.panel->StartRoutine("FadeIn"));
    EXPECT_NEAR(fixture.image->color.a, 1 - 2.0f / 30, 1e-6);
    int frames = 0;
    // The cap of 30 frames keeps a fade that does not end from hanging the test.
    while (fixture.panel->IsRoutineRunning("FadeIn") && frames < 30) {
        fixture.test.RunFrames(1);
        ++frames;
    }
    // Fifteen steps take it to 0 (a rounding error may ask for one more); the step that finds it
    // there ends the fade.
    EXPECT_GE(frames, 15);
    EXPECT_LE(frames, 16);
    EXPECT_LE(fixture.image->color.a, 1e-5f);
    EXPECT_EQ(fixture.image->color.r, 0.1f);
    EXPECT_EQ(fixture.image->color.g, 0.2f);
    EXPECT_EQ(fixture.image->color.b, 0.3f);
}

TEST(FadePanel, FadeOutChangesTheSceneOnTheFrameAfterThePanelIsOpaque) {
    // Quarter-second frames: 0.5 at the start, 1.0 after one frame, the change after the second.
    FadePanelTest fixture(0.25);
    int changes = 0;
    fixture.panel->StartRoutine("FadeOut", fixture.panel->FadeOut([&changes] { ++changes; }));
    // The image was built with alpha 1, yet the first step reads 0.5: the fade counts up from 0 by
    // 0.25 * 2.
    EXPECT_EQ(fixture.image->color.a, 0.5f);
    fixture.test.RunFrames(1);
    EXPECT_EQ(fixture.image->color.a, 1.0f);
    EXPECT_EQ(changes, 0);
    fixture.test.RunFrames(1);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(fixture.panel->IsRoutineRunning("FadeOut"));
}

TEST(FadePanel, AFadeOutStartedDuringTheFadeInStillChangesTheScene) {
    FadePanelTest fixture(1.0 / 60.0);
    fixture.panel->StartRoutine("FadeIn");
    // Five frames leave the fade-in part way. If it kept running, its steps down would cancel the
    // fade-out's equal steps up and the panel would not turn opaque.
    fixture.test.RunFrames(5);
    int changes = 0;
    fixture.panel->StartRoutine("FadeOut", fixture.panel->FadeOut([&changes] { ++changes; }));
    fixture.test.RunFor(1.0);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(fixture.panel->IsRoutineRunning("FadeIn"));
}

TEST(FadePanel, FadeOutByNameLoadsTheSceneItIsGiven) {
    // The index 1 and the name "Round" both refer to the scene registered below, so either form
    // must load it.
    for (const engine::RoutineArgument& target : {engine::RoutineArgument(1), engine::RoutineArgument("Round")}) {
        FadePanelTest fixture(0.25);
        bool built = false;
        fixture.test.world.RegisterScene(1, "Round", [&built](engine::World&) { built = true; });
        ASSERT_TRUE(fixture.panel->StartRoutine("FadeOut", target));
        fixture.test.RunFrames(1);
        EXPECT_FALSE(built);
        fixture.test.RunFrames(1);
        EXPECT_TRUE(built);
        EXPECT_EQ(fixture.test.world.ActiveSceneIndex(), 1);
    }
}

TEST(FadePanel, APanelWithoutAnImageSaysSoAndStillChangesTheScene) {
    testing_support::TestWorld test(1, 0.25);
    auto& panel = test.world.CreateObject("FadePanel").AddComponent<game::FadePanel>();
    EXPECT_TRUE(test.GetLog().Contains("FadePanel has no Image to fade"));
    test.RunFrames(1);
    int changes = 0;
    panel.StartRoutine("FadeOut", panel.FadeOut([&changes] { ++changes; }));
    // Without an alpha to step, the routine must still reach its callback within these two frames.
    test.RunFrames(2);
    EXPECT_EQ(changes, 1);
}

}  // namespace

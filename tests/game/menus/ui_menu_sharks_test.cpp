#include "game/menus/ui_menu_sharks.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/rendering/sprite_renderer.h"
#include "tests/support/test_world.h"

namespace {

// The menu's interface layer with its decorative sharks, on a 1080 × 1920 screen.
struct MenuSharks {
    explicit MenuSharks(double step = 1.0 / 60.0, std::uint64_t seed = 1) : test(seed, step) {
        test.AddMainCamera();
        engine::SceneObject& prototype = test.world.CreateTemplate("MenuShark");
        prototype.AddComponent<engine::SpriteRenderer>().sprite = "MenuShark";
        layer = &test.world.CreateObject("Menu Sharks");
        sharks = &layer->AddComponent<game::UIMenuSharks>();
        sharks->shark = &prototype;
    }

    engine::SceneObject& Newest() const { return *sharks->spawnedSharks.back().Get(); }

    testing_support::TestWorld test;
    engine::SceneObject* layer;
    game::UIMenuSharks* sharks;
};

TEST(UIMenuSharks, SpawnsAtItsRateAndAtMostOnceInALongFrame) {
    MenuSharks menu;
    menu.sharks->spawnRate = 2;
    menu.test.RunUntil(1.6);
    EXPECT_EQ(menu.sharks->spawnedTimes, (std::vector<double>{0.5, 1.0, 1.5}));
    EXPECT_EQ(menu.layer->Children().size(), 3u) << "the sharks are children of the layer";

    // Frames of 0.3 s against a spawn every 0.1 s: one shark per frame, the timer back at 0 each time.
    MenuSharks slow(0.3);
    slow.sharks->spawnRate = 10;
    slow.test.RunFrames(4);
    EXPECT_EQ(slow.sharks->spawnedSharks.size(), 4u);
    EXPECT_EQ(slow.sharks->spawnTimer, 0);
}

TEST(UIMenuSharks, SharksStartBeyondAnEdgeAndSwimAcrossOneStepPerFrame) {
    for (const double step : {1.0 / 60.0, 1.0 / 30.0}) {
        bool seenLeft = false;
        bool seenRight = false;
        for (std::uint64_t seed = 1; seed <= 12 && !(seenLeft && seenRight); ++seed) {
            MenuSharks menu(step, seed);
            menu.sharks->spawnRate = 0.5f;
            menu.sharks->sharkSpeed = 2;
            menu.test.RunUntil(2.0);
            ASSERT_EQ(menu.sharks->spawnedSharks.size(), 1u);
            engine::SceneObject& shark = menu.Newest();
            const engine::Vector3 start = shark.Position();
            const bool fromLeft = start.x < 540;
            // Spawned and moved one step in the same frame.
            EXPECT_FLOAT_EQ(start.x, fromLeft ? -200.0f + 2 : 1280.0f - 2);
            EXPECT_GE(start.y, 0.3f * 1920);
            EXPECT_LE(start.y, 0.97f * 1920);
            EXPECT_NEAR(shark.Right().x, fromLeft ? -1 : 1, 1e-5f) << "only the left shark is turned";

            menu.test.RunFor(0.5);
            // Half a second is 30 frames at 60 per second and 15 at 30: the step is per frame.
            const float frames = static_cast<float>(std::lround(0.5 / step));
            EXPECT_NEAR(shark.Position().x - start.x, (fromLeft ? 2 : -2) * frames, 1e-2f) << "step " << step;
            EXPECT_NEAR(shark.Position().y, start.y, 1e-3f);
            (fromLeft ? seenLeft : seenRight) = true;
        }
        EXPECT_TRUE(seenLeft && seenRight) << "twelve seeds should give both edges";
    }
}

TEST(UIMenuSharks, ASharkIsRemovedOnTheFirstFrameAtItsAgeAndTogetherWithOthersDueThen) {
    MenuSharks menu;
    menu.sharks->spawnRate = 1.0f / 3;
    menu.test.RunUntil(3.0);
    ASSERT_EQ(menu.sharks->spawnedTimes, std::vector<double>{3.0});
    const engine::Handle<engine::SceneObject> first(menu.Newest());

    menu.test.RunUntil(18.0 - 1.0 / 60);
    EXPECT_EQ(menu.sharks->spawnedTimes.front(), 3.0);
    menu.test.RunFrames(1);
    EXPECT_EQ(menu.sharks->spawnedTimes.front(), 6.0) << "removed at 18.0";
    EXPECT_EQ(menu.sharks->spawnedSharks.size(), menu.sharks->spawnedTimes.size());
    EXPECT_FALSE(first) << "destroyed";

    // Sharks of 6, 9, 12, 15 and 18 s; a life of 5 s makes the first three due in one frame.
    menu.sharks->sharkLiveTime = 5;
    menu.test.RunFrames(1);
    EXPECT_EQ(menu.sharks->spawnedTimes, (std::vector<double>{15.0, 18.0}));
    EXPECT_EQ(menu.sharks->spawnedSharks.size(), 2u);
    menu.test.RunFrames(1);
    EXPECT_EQ(menu.layer->Children().size(), 2u) << "the removed sharks are destroyed";
}

TEST(UIMenuSharks, WithoutASharkTemplateItSaysSoAndSpawnsNothing) {
    MenuSharks menu;
    menu.sharks->shark = nullptr;
    menu.test.RunFor(2);
    EXPECT_TRUE(menu.test.GetLog().Contains("UIMenuSharks has no shark to spawn"));
    EXPECT_TRUE(menu.sharks->spawnedSharks.empty());
}

}  // namespace

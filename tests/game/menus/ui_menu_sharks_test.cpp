/*
 * Checks the decorative sharks of the menu: when they appear, where they start, how they move,
 * when they are removed and where the interface draws them. UIMenuSharks copies a template into
 * children of its layer and keeps two lists in step, spawnedSharks and spawnedTimes, with the
 * oldest shark in front. Spawning and removal go by time but movement goes by frames, so the tests
 * choose the frame length with care.
 */
#include "game/menus/ui_menu_sharks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "engine/rendering/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/interface_order.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/test_world.h"

namespace {

// The menu's interface layer with its decorative sharks, on a 1080 × 1920 screen.
struct MenuSharks {
    // The arguments are in the opposite order to TestWorld's, which takes the seed first. The
    // template is set here, before any frame, because the component spawns from it.
    explicit MenuSharks(double step = 1.0 / 60.0, std::uint64_t seed = 1) : test(seed, step) {
        test.AddMainCamera();
        engine::SceneObject& prototype = test.world.CreateTemplate("MenuShark");
        prototype.AddComponent<engine::SpriteRenderer>().sprite = "MenuShark";
        layer = &test.world.CreateObject("Menu Sharks");
        sharks = &layer->AddComponent<game::UIMenuSharks>();
        sharks->shark = &prototype;
    }

    // Needs at least one shark in the list, and the newest one still alive.
    engine::SceneObject& Newest() const { return *sharks->spawnedSharks.back().Get(); }

    testing_support::TestWorld test;
    engine::SceneObject* layer;
    game::UIMenuSharks* sharks;
};

TEST(UIMenuSharks, SpawnsAtItsRateAndAtMostOnceInALongFrame) {
    MenuSharks menu;
    // Two per second makes one every 0.5 s. The fourth would be due at 2.0, after the run has
    // ended.
    menu.sharks->spawnRate = 2;
    menu.test.RunUntil(1.6);
    EXPECT_EQ(menu.sharks->spawnedTimes, (std::vector<double>{0.5, 1.0, 1.5}));
    EXPECT_EQ(menu.layer->Children().size(), 3u) << "the sharks are children of the layer";

    // Frames of 0.3 s against a spawn every 0.1 s: one shark per frame, the timer back at 0 each time.
    MenuSharks slow(0.3);
    slow.sharks->spawnRate = 10;
    // 1.2 s at ten per second would make twelve sharks if the time were caught up. Each frame
    // spawns one and drops the rest of its time, so there are four.
    slow.test.RunFrames(4);
    EXPECT_EQ(slow.sharks->spawnedSharks.size(), 4u);
    EXPECT_EQ(slow.sharks->spawnTimer, 0);
}

TEST(UIMenuSharks, SharksStartBeyondAnEdgeAndSwimAcrossOneStepPerFrame) {
    for (const double step : {1.0 / 60.0, 1.0 / 30.0}) {
        bool seenLeft = false;
        bool seenRight = false;
        // The edge is a matter of chance, so seeds are tried until both edges have been seen,
        // twelve at most.
        for (std::uint64_t seed = 1; seed <= 12 && !(seenLeft && seenRight); ++seed) {
            MenuSharks menu(step, seed);
            // One shark every 2 s: the first comes in the last frame of the run and no other until
            // 4.0, so the shark measured below is the only one.
            menu.sharks->spawnRate = 0.5f;
            menu.sharks->sharkSpeed = 2;
            menu.test.RunUntil(2.0);
            ASSERT_EQ(menu.sharks->spawnedSharks.size(), 1u);
            engine::SceneObject& shark = menu.Newest();
            const engine::Vector3 start = shark.Position();
            // 540 is the middle of the screen. The start is 200 beyond an edge, at −200 or 1080 +
            // 200, and the first step brings it to −198 or 1278.
            const bool fromLeft = start.x < 540;
            // Spawned and moved one step in the same frame.
            EXPECT_FLOAT_EQ(start.x, fromLeft ? -200.0f + 2 : 1280.0f - 2);
            // On this screen the band runs from 576 to 1862.4.
            EXPECT_GE(start.y, 0.3f * 1920);
            EXPECT_LE(start.y, 0.97f * 1920);
            EXPECT_NEAR(shark.Right().x, fromLeft ? -1 : 1, 1e-5f) << "only the left shark is turned";

            menu.test.RunFor(0.5);
            // Half a second is 30 frames at 60 per second and 15 at 30: the step is per frame.
            const float frames = static_cast<float>(std::lround(0.5 / step));
            // Speed 2 covers 60 in half a second at 60 frames per second and 30 at 30 frames per
            // second.
            EXPECT_NEAR(shark.Position().x - start.x, (fromLeft ? 2 : -2) * frames, 1e-2f) << "step " << step;
            EXPECT_NEAR(shark.Position().y, start.y, 1e-3f);
            (fromLeft ? seenLeft : seenRight) = true;
        }
        EXPECT_TRUE(seenLeft && seenRight) << "twelve seeds should give both edges";
    }
}

TEST(UIMenuSharks, ASharkIsRemovedOnTheFirstFrameAtItsAgeAndTogetherWithOthersDueThen) {
    MenuSharks menu;
    // One shark every 3 s. The life is left at its default, which the times below show to be 15 s:
    // 3.0 + 15 = 18.0.
    menu.sharks->spawnRate = 1.0f / 3;
    menu.test.RunUntil(3.0);
    ASSERT_EQ(menu.sharks->spawnedTimes, std::vector<double>{3.0});
    // A handle and not a reference, because it can still be asked after the shark is destroyed.
    const engine::Handle<engine::SceneObject> first(menu.Newest());

    // Stops one frame short, so that the next frame pins the removal to 18.0 exactly.
    menu.test.RunUntil(18.0 - 1.0 / 60);
    EXPECT_EQ(menu.sharks->spawnedTimes.front(), 3.0);
    menu.test.RunFrames(1);
    EXPECT_EQ(menu.sharks->spawnedTimes.front(), 6.0) << "removed at 18.0";
    // The two lists are matched by position, so a removal has to take the same entry from both.
    EXPECT_EQ(menu.sharks->spawnedSharks.size(), menu.sharks->spawnedTimes.size());
    EXPECT_FALSE(first) << "destroyed";

    // Sharks of 6, 9, 12, 15 and 18 s; a life of 5 s makes the first three due in one frame.
    menu.sharks->sharkLiveTime = 5;
    // The ages are now about 12, 9, 6, 3 and 0 s, so three entries leave the front of the lists in
    // one update.
    menu.test.RunFrames(1);
    EXPECT_EQ(menu.sharks->spawnedTimes, (std::vector<double>{15.0, 18.0}));
    EXPECT_EQ(menu.sharks->spawnedSharks.size(), 2u);
    // The children are counted a frame later than the lists, which leaves time for the destroyed
    // objects to go.
    menu.test.RunFrames(1);
    EXPECT_EQ(menu.layer->Children().size(), 2u) << "the removed sharks are destroyed";
}

TEST(UIMenuSharks, WithoutASharkTemplateItSaysSoAndSpawnsNothing) {
    MenuSharks menu;
    // Cleared before the first frame, so no shark can have been made from the template.
    menu.sharks->shark = nullptr;
    menu.test.RunFor(2);
    EXPECT_TRUE(menu.test.GetLog().Contains("UIMenuSharks has no shark to spawn"));
    EXPECT_TRUE(menu.sharks->spawnedSharks.empty());
}

// The menu as it is built: the sharks are interface pictures on a full-screen interface layer, and
// the interface draws each from its rectangle. The drawn rectangle must follow the swimming shark.
TEST(UIMenuSharks, InterfaceSharksAreDrawnWhereTheySwim) {
    // The narrow screen shows whether position and drawn rectangle still agree when the interface
    // is not at its reference size.
    for (const auto& [width, height] : {std::pair{1080, 1920}, std::pair{390, 844}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        testing_support::TestWorld test;
        test.world.SetScreenSize(width, height);
        test.AddMainCamera();
        engine::SceneObject& prototype = test.world.CreateTemplate("Menu Shark");
        prototype.AddComponent<engine::RectTransform>().sizeDelta = {280, 140};
        prototype.AddComponent<engine::Image>().sprite = "shark/OGShark";
        engine::SceneObject& canvas = test.world.CreateObject("Canvas");
        auto& canvasRect = canvas.AddComponent<engine::RectTransform>();
        canvasRect.anchorMin = {0, 0};
        canvasRect.anchorMax = {1, 1};
        canvasRect.sizeDelta = {0, 0};
        engine::SceneObject& layer = test.world.CreateObject("Menu Sharks");
        layer.SetParent(&canvas);
        auto& layerRect = layer.AddComponent<engine::RectTransform>();
        layerRect.anchorMin = {0, 0};
        layerRect.anchorMax = {1, 1};
        layerRect.sizeDelta = {0, 0};
        auto& sharks = layer.AddComponent<game::UIMenuSharks>();
        sharks.shark = &prototype;
        sharks.spawnRate = 1;
        sharks.sharkSpeed = 3;

        // Collects the interface anew at each call, so the rectangle is that of the present frame.
        // The result is empty when the shark is not drawn at all. A shark from the left is turned,
        // so its Right() points to negative x and its picture must be mirrored.
        auto drawn = [&](const engine::SceneObject& shark) {
            engine::InterfaceOrder order;
            order.Collect(test.world);
            for (const engine::InterfaceElement& element : order.Elements()) {
                if (element.object != &shark) continue;
                EXPECT_EQ(element.mirrored, shark.Right().x < 0) << "a shark from the left is drawn facing right";
                return std::optional<engine::ScreenRect>(element.rect);
            }
            return std::optional<engine::ScreenRect>();
        };
        test.RunUntil(1.0);
        ASSERT_EQ(sharks.spawnedSharks.size(), 1u);
        // Kept as a reference because another shark is due at 2.0 s, after which the end of the
        // list is no longer this one.
        engine::SceneObject& shark = *sharks.spawnedSharks.back().Get();
        std::optional<engine::ScreenRect> first = drawn(shark);
        ASSERT_TRUE(first);
        EXPECT_NEAR(first->x + first->width / 2, shark.Position().x, 1e-2f) << "drawn where it is";
        EXPECT_NEAR(first->y + first->height / 2, shark.Position().y, 1e-2f);
        // The limit of 0.3 holds for the centre of the shark, so the lower edge may lie half a
        // height below it.
        EXPECT_GE(first->y, 0.3f * static_cast<float>(height) - first->height / 2);

        test.RunFrames(60);
        std::optional<engine::ScreenRect> later = drawn(shark);
        ASSERT_TRUE(later);
        // 180 pixels on both screens, since the speed does not scale with the interface; either
        // direction counts, as the edge is random.
        EXPECT_NEAR(std::abs(later->x - first->x), 3.0f * 60, 1e-2f) << "a second of 3-pixel steps";
        EXPECT_NEAR(later->y, first->y, 1e-3f);
        EXPECT_NEAR(later->x + later->width / 2, shark.Position().x, 1e-2f);
    }
}

}  // namespace

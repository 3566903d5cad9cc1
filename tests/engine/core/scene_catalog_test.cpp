#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_catalog.h"
#include "support/test_world.h"

namespace {

TEST(SceneCatalogTest, FindsTheFirstSceneRegisteredUnderAnIndexOrAName) {
    engine::SceneCatalog catalog;
    catalog.Register(0, "Menu", [](engine::World&) {});
    catalog.Register(1, "Round", [](engine::World&) {});
    catalog.Register(1, "Menu", [](engine::World&) {});
    ASSERT_NE(catalog.Find(1), nullptr);
    EXPECT_EQ(catalog.Find(1)->name, "Round");
    ASSERT_NE(catalog.Find("Menu"), nullptr);
    EXPECT_EQ(catalog.Find("Menu")->buildIndex, 0);
    EXPECT_EQ(catalog.Find(2), nullptr);
    EXPECT_EQ(catalog.Find("menu"), nullptr);
    EXPECT_EQ(catalog.Find(""), nullptr);
    EXPECT_EQ(catalog.Count(), 3);
    EXPECT_EQ(catalog.ActiveIndex(), -1);
}

TEST(SceneCatalogTest, ARequestIsTakenOnceAndALaterOneReplacesIt) {
    engine::SceneCatalog catalog;
    catalog.Register(0, "Menu", [](engine::World&) {});
    catalog.Register(1, "Round", [](engine::World&) {});
    EXPECT_EQ(catalog.TakeRequest(), nullptr);
    catalog.Request(*catalog.Find(0));
    catalog.Request(*catalog.Find(1));
    EXPECT_EQ(catalog.TakeRequest(), catalog.Find(1));
    EXPECT_EQ(catalog.TakeRequest(), nullptr);
}

// A scene asked for, or one being built, must survive scenes registered after it: a load asked
// for before a game registers its last scenes still builds the scene asked for.
TEST(SceneCatalogTest, AWorldLoadsTheSceneAskedForByNameEvenWhenScenesAreRegisteredAfterTheRequest) {
    testing_support::TestWorld test;
    std::vector<std::string> built;
    test.world.RegisterScene(0, "Menu", [&](engine::World&) { built.push_back("Menu"); });
    test.world.RegisterScene(3, "Round", [&](engine::World& world) {
        built.push_back("Round");
        for (int index = 10; index < 40; ++index) world.RegisterScene(index, "Extra " + std::to_string(index), [](engine::World&) {});
    });
    ASSERT_TRUE(test.world.LoadSceneNow(0));
    EXPECT_TRUE(test.world.LoadScene("Round"));
    for (int index = 4; index < 10; ++index) test.world.RegisterScene(index, "Late " + std::to_string(index), [](engine::World&) {});
    test.RunFrames(1);
    EXPECT_EQ(built, (std::vector<std::string>{"Menu", "Round"}));
    EXPECT_EQ(test.world.ActiveSceneIndex(), 3);
    EXPECT_EQ(test.world.SceneCount(), 38);

    EXPECT_FALSE(test.world.LoadScene("Nowhere"));
    EXPECT_TRUE(test.GetLog().Contains("Scene \"Nowhere\" does not exist"));
    test.RunFrames(1);
    EXPECT_EQ(test.world.ActiveSceneIndex(), 3);
}

}  // namespace

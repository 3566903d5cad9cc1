/*
 * Runs a delayed switch-off against the test world's clock in both its modes, deactivating the
 * object and destroying it. The tests toggle the object's active state, because enabling it is
 * what starts the countdown.
 */
#include <gtest/gtest.h>

#include "game/effects/disable_after_delay.h"
#include "support/test_world.h"

namespace {

TEST(DisableAfterDelay, CountsAgainFromEveryEnabling) {
    testing_support::TestWorld test;
    engine::SceneObject& object = test.world.CreateObject("Effect");
    object.AddComponent<game::DisableAfterDelay>().timeToLive = 1;
    test.RunFor(0.6);
    object.SetActive(false);
    test.RunFor(0.2);
    object.SetActive(true);
    const double enabledAt = test.Time();
    // The first countdown would have ended at 1 s, only 0.2 s after the second enabling. Being
    // active almost until 1.8 s shows it was dropped.
    test.RunUntil(enabledAt + 1 - 1.0 / 60);
    EXPECT_TRUE(object.IsActiveInHierarchy());
    test.RunFrames(1);
    EXPECT_FALSE(object.IsActiveInHierarchy()) << "exactly 1 s after the second enabling";
}

TEST(DisableAfterDelay, InDestroyModeTheObjectIsDestroyedAfterItsTime) {
    testing_support::TestWorld test;
    engine::SceneObject& object = test.world.CreateObject("Effect");
    auto& delay = object.AddComponent<game::DisableAfterDelay>();
    delay.shouldDestroy = true;
    delay.timeToLive = 0.5f;
    // The component was enabled as it was added, before these settings; enable it again with them.
    object.SetActive(false);
    object.SetActive(true);
    test.RunFor(0.45);
    EXPECT_NE(test.world.FindObject("Effect"), nullptr);
    test.RunFor(0.1);
    EXPECT_EQ(test.world.FindObject("Effect"), nullptr);
}

}  // namespace

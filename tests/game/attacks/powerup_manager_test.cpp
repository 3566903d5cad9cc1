#include "game/attacks/powerup_manager.h"

#include <gtest/gtest.h>

#include "game/flow/game_manager.h"
#include "tests/support/test_world.h"

namespace {

TEST(PowerupManager, ARoundNeverStartsWithAGunOutAndALaterCopyStaysInert) {
    testing_support::TestWorld test;
    test.world.CreateObject("GameManager").AddComponent<game::GameManager>();
    auto& first = test.world.CreateObject("PowerupManager").AddComponent<game::PowerupManager>();
    game::PowerupManager* copyInRound = nullptr;
    test.world.RegisterScene(game::GameManager::RoundScene, "Round", [&copyInRound](engine::World& world) {
        copyInRound = &world.CreateObject("PowerupManager").AddComponent<game::PowerupManager>();
    });
    EXPECT_EQ(game::PowerupManager::Instance(test.world), &first);

    // The previous round ended while a gun was out.
    first.gunActive = true;
    test.world.LoadSceneNow(game::GameManager::RoundScene);
    test.RunFrames(1);

    EXPECT_FALSE(first.gunActive);
    EXPECT_EQ(game::PowerupManager::Instance(test.world), &first);
    ASSERT_NE(copyInRound, nullptr);
    EXPECT_FALSE(copyInRound->Object().IsPersistent());
    EXPECT_TRUE(copyInRound->Object().IsActiveInHierarchy());
}

}  // namespace

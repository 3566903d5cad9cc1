/*
 * Checks that UpdateHitSpree writes the GameManager's spree as a number followed by an x, and
 * fires the animator's Reset trigger when the spree is zero but not at seven. The method is called
 * directly, so no frame has to run.
 */
#include "game/progression/ui_hit_spree.h"

#include <gtest/gtest.h>

#include "engine/rendering/animator.h"
#include "engine/ui/label.h"
#include "game/flow/game_manager.h"
#include "tests/support/test_world.h"

namespace {

TEST(UIHitSpree, ShowsTheSpreeAndResetsItsAnimationOnlyAtZero) {
    testing_support::TestWorld test;
    auto& gameManager = test.world.CreateObject("GameManager").AddComponent<game::GameManager>();
    engine::SceneObject& counter = test.world.CreateObject("Spree");
    auto& animator = counter.AddComponent<engine::Animator>();
    auto& label = counter.AddComponent<engine::Label>();
    auto& spree = counter.AddComponent<game::UIHitSpree>();
    spree.animator = &animator;
    spree.spreeText = &label;

    gameManager.hitSpree = 7;
    spree.UpdateHitSpree();
    EXPECT_EQ(label.text, "7x");
    EXPECT_TRUE(test.triggers.TimesOf("Reset").empty());

    gameManager.hitSpree = 0;
    spree.UpdateHitSpree();
    EXPECT_EQ(label.text, "0x");
    // Asking for this animator's triggers shows that Reset went to the one assigned above, and
    // just once.
    EXPECT_EQ(test.triggers.TimesOf("Reset", &animator).size(), 1u);
}

}  // namespace

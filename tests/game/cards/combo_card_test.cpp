#include <gtest/gtest.h>

#include <vector>

#include "game/cards/combo_card.h"
#include "game/flow/game_manager.h"
#include "support/test_world.h"

namespace {

// A round with a combo card on the table; kills are reported straight to the manager, so the
// change of the hit spree across a kill is the card's bonus alone.
class ComboCardTest : public ::testing::Test {
protected:
    ComboCardTest() {
        manager = &test.world.CreateObject("GameManager").AddComponent<game::GameManager>();
        card = &test.world.CreateObject("ComboCard").AddComponent<game::ComboCard>();
        card->IsActive = true;
        test.RunFrames(1);
    }

    // The bonus that one kill of a shark that lived `timeToKill` seconds added to the spree.
    int Kill(float timeToKill) {
        const int before = manager->hitSpree;
        manager->SharkKilled(timeToKill, true);
        return manager->hitSpree - before;
    }

    // Quick kills `seconds` apart; the bonus of each.
    std::vector<int> QuickKills(int count, double secondsApart = 0.5) {
        std::vector<int> bonuses;
        for (int kill = 0; kill < count; ++kill) {
            bonuses.push_back(Kill(0.5f));
            test.RunFor(secondsApart);
        }
        return bonuses;
    }

    testing_support::TestWorld test;
    game::GameManager* manager;
    game::ComboCard* card;
};

TEST_F(ComboCardTest, EveryFourthQuickKillAddsAGrowingBonusUntilAPauseOfDoubleTimeResetsIt) {
    EXPECT_EQ(QuickKills(9), (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0, 2}));
    EXPECT_EQ(card->extraCombo, 3);

    // QuickKills waited 0.5 s after the ninth kill; the bonus falls back exactly 1 s after it.
    test.RunFor(0.5 - 1.0 / 60);
    EXPECT_EQ(card->extraCombo, 3) << "one frame before a full doubleTime of quiet";
    test.RunFrames(1);
    EXPECT_EQ(card->extraCombo, 0);
    EXPECT_FLOAT_EQ(card->stackingDoubleTimer, 0);

    // The count goes on over the break: kills 10 to 12 add nothing, 13 adds 0, 17 adds 1.
    EXPECT_EQ(QuickKills(8), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(card->comboNumber, 17);
}

TEST_F(ComboCardTest, AKillAtExactlyDoubleTimeIsQuickAndASlowerOneResetsOnlyTheBonus) {
    EXPECT_EQ(Kill(manager->doubleTime), 0);
    EXPECT_EQ(card->comboNumber, 1) << "equal counts as quick for the combo";
    EXPECT_EQ(card->extraCombo, 1);

    EXPECT_EQ(Kill(manager->doubleTime + 0.01f), 0);
    EXPECT_EQ(card->comboNumber, 1);
    EXPECT_EQ(card->extraCombo, 0);
}

TEST_F(ComboCardTest, MissileKillsCountLikeTaps) {
    manager->SharkKilled(0.2f, false);
    EXPECT_EQ(card->comboNumber, 1);
}

TEST(ComboCardUnpicked, ADealtButUnpickedCardChangesNothingAndADestroyedOneIsNeverCalled) {
    testing_support::TestWorld test;
    game::GameManager& manager = test.world.CreateObject("GameManager").AddComponent<game::GameManager>();
    engine::SceneObject& first = test.world.CreateObject("ComboCard");
    game::ComboCard& unpicked = first.AddComponent<game::ComboCard>();
    engine::SceneObject& second = test.world.CreateObject("ComboCard");
    second.AddComponent<game::ComboCard>().IsActive = true;
    test.RunFrames(1);
    const auto labels = manager.OnSharkKilled.HandlerLabels();
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "ComboCard.Instance_OnSharkKilled"), 2);

    for (int kill = 0; kill < 5; ++kill) manager.SharkKilled(0.1f, true);
    EXPECT_EQ(unpicked.comboNumber, 0);
    EXPECT_EQ(manager.hitSpree, 1) << "only the picked card's fifth kill adds its bonus";

    // A re-deal destroys the picked card; its subscription stays but must never reach it.
    test.world.Destroy(second);
    test.RunFrames(1);
    for (int kill = 0; kill < 4; ++kill) manager.SharkKilled(0.1f, true);
    EXPECT_EQ(manager.hitSpree, 1);
}

}  // namespace

#include "game/cards/card_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/rendering/animator.h"
#include "engine/storage/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/panel_group.h"
#include "game/adverts/ads_manager.h"
#include "game/cards/card_option.h"
#include "game/cards/unlock_pump_card.h"
#include "game/flow/game_manager.h"
#include "tests/game/adverts/scripted_advert_service.h"
#include "tests/support/test_world.h"

namespace {

using engine::ShowResult;
using game::CardHandler;
using game::CardOption;

// The card panel of a round scene: its animator and interface group, the row the cards are dealt
// into, a hidden advert panel, five card templates (the pump card first), the advert manager and
// the game manager.
class CardHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = &test.world.CreateObject("GameManager").AddComponent<game::GameManager>();
        service = &test.world.CreateObject("AdvertService").AddComponent<testing_support::ScriptedAdvertService>();
        test.world.CreateObject("AdsManager").AddComponent<game::AdsManager>().gameId = "1000001";

        panel = &test.world.CreateObject("CardPanel");
        panelAnimator = &panel->AddComponent<engine::Animator>();
        group = &panel->AddComponent<engine::PanelGroup>();
        row = &test.world.CreateObject("Cards");
        row->SetParent(panel);
        adPanel = &test.world.CreateObject("AdPanel");
        adPanel->SetActive(false);
        handler = &panel->AddComponent<CardHandler>();
        handler->cardParent = row;
        handler->adPanel = adPanel;
        for (const char* name : {"UnlockPumpCard", "ClickHitboxCard", "MissileCard", "MoreCameraCard", "ExperienceCard"}) {
            engine::SceneObject& card = test.world.CreateTemplate(name);
            card.AddComponent<engine::Animator>();
            card.AddComponent<engine::Button>();
            CardOption& option = std::string_view(name) == "UnlockPumpCard" ? card.AddComponent<game::UnlockPumpCard>()
                                                                            : card.AddComponent<CardOption>();
            handler->allCards.emplace_back(&option);
        }
    }

    // Runs the first frame, in which the deal starts.
    void StartDeal() {
        test.RunFrames(1);
        // Read after the frame has run, so the offsets in the tests count from the end of the
        // frame that began the deal.
        dealStartedAt = test.Time();
    }

    // Counts by hand because a destroyed card can still be listed among the row's children.
    std::size_t CardsOnTable() const {
        std::size_t count = 0;
        for (const engine::SceneObject* child : row->Children()) count += child->IsDestroyed() ? 0 : 1;
        return count;
    }
    // The index is the place in the row, counted from 0, not the place in allCards. Use it only
    // once that many cards have been dealt.
    CardOption& Dealt(std::size_t index) const { return *row->Children().at(index)->GetComponent<CardOption>(); }
    engine::Button& ButtonOf(std::size_t index) const { return *row->Children().at(index)->GetComponent<engine::Button>(); }

    testing_support::TestWorld test;
    game::GameManager* manager = nullptr;
    testing_support::ScriptedAdvertService* service = nullptr;
    engine::SceneObject* panel = nullptr;
    engine::Animator* panelAnimator = nullptr;
    engine::PanelGroup* group = nullptr;
    engine::SceneObject* row = nullptr;
    engine::SceneObject* adPanel = nullptr;
    CardHandler* handler = nullptr;
    double dealStartedAt = 0;
};

TEST_F(CardHandlerTest, CardsComeOneASecondAndTheAdvertPanelAfterFourSeconds) {
    StartDeal();
    const double expected[] = {1, 2, 3};
    // Both sides of a card's second are checked: for card 1 the table holds one card at 1.98 s and
    // two at 2.02 s. The margin of 0.02 s is a little longer than a frame of 1/60 s, so an event
    // that lands one frame late still passes.
    for (std::size_t card = 0; card < 3; ++card) {
        test.RunUntil(dealStartedAt + expected[card] - 0.02);
        EXPECT_EQ(CardsOnTable(), card);
        test.RunUntil(dealStartedAt + expected[card] + 0.02);
        EXPECT_EQ(CardsOnTable(), card + 1);
    }
    test.RunUntil(dealStartedAt + 3.98);
    EXPECT_FALSE(adPanel->IsActiveSelf());
    test.RunUntil(dealStartedAt + 4.02);
    EXPECT_TRUE(adPanel->IsActiveSelf());
    // The dealt cards are copies of the drawn templates, in the order drawn.
    for (std::size_t card = 0; card < 3; ++card)
        EXPECT_TRUE(Dealt(card).Object().Name().starts_with(handler->cardOptions[card]->Object().Name()));
    EXPECT_FALSE(manager->GameStarted());
}

struct PumpCase {
    int unlockedPump;
    bool pumpMayBeDealt;
    // The pump card is known by its kind, not by its place in the table.
    bool pumpLast = false;
};

class CardHandlerDrawTest : public CardHandlerTest, public ::testing::WithParamInterface<PumpCase> {};

TEST_P(CardHandlerDrawTest, DealsNeverRepeatACardAndSkipThePumpCardOnceUnlocked) {
    test.world.Prefs().SetInt("UnlockedPump", GetParam().unlockedPump);
    const CardOption* pump = handler->allCards.front().Get();
    if (GetParam().pumpLast) std::rotate(handler->allCards.begin(), handler->allCards.begin() + 1, handler->allCards.end());
    StartDeal();
    bool pumpDealt = false;
    for (int deal = 0; deal < 200; ++deal) {
        handler->PickRandomCards();
        ASSERT_EQ(handler->cardOptions.size(), 3u);
        std::set<const CardOption*> distinct;
        for (const auto& option : handler->cardOptions) distinct.insert(option.Get());
        EXPECT_EQ(distinct.size(), 3u);
        pumpDealt = pumpDealt || distinct.count(pump) > 0;
    }
    EXPECT_EQ(pumpDealt, GetParam().pumpMayBeDealt);
}

INSTANTIATE_TEST_SUITE_P(UnlockedPump, CardHandlerDrawTest,
                         ::testing::Values(PumpCase{0, true}, PumpCase{1, false}, PumpCase{2, true}, PumpCase{1, false, true}));

TEST_F(CardHandlerTest, AWatchedAdvertDealsAgainOnceAndTheAdvertPanelLeaves) {
    StartDeal();
    test.RunUntil(dealStartedAt + 4.02);
    ASSERT_TRUE(adPanel->IsActiveSelf());
    std::vector<engine::SceneObject*> firstHand(row->Children().begin(), row->Children().end());
    // Handles are kept because a handle turns false when its object is destroyed, while the raw
    // pointers in firstHand could not be asked that any more.
    std::vector<engine::Handle<engine::SceneObject>> handles(firstHand.begin(), firstHand.end());
    service->Finish(ShowResult::Finished);
    const double finishedAt = test.Time();
    EXPECT_TRUE(handler->shuffled);
    EXPECT_FALSE(adPanel->IsActiveSelf()) << "the one re-deal is used up, so its offer goes at once";

    // The later a card lies in the row, the sooner it goes.
    const double delays[] = {0.2, 0.2 * 2 / 3, 0.2 * 4 / 9};
    // Goes from the last card to the first because time only runs forward and the last card leaves
    // first: at about 0.089 s, then 0.133 s, then 0.2 s. A card's delay is two thirds of that of
    // the card before it.
    for (int card = 2; card >= 0; --card) {
        test.RunUntil(finishedAt + delays[card] - 0.02);
        EXPECT_TRUE(handles[card]) << card;
        test.RunUntil(finishedAt + delays[card] + 0.02);
        EXPECT_FALSE(handles[card]) << card;
    }
    test.RunUntil(finishedAt + 0.98);
    EXPECT_EQ(CardsOnTable(), 0u);
    test.RunUntil(finishedAt + 1.02);
    EXPECT_EQ(CardsOnTable(), 1u);
    // In the first deal the advert panel came at 4 s, so 4.5 s is late enough to show that the
    // second deal does not bring it back.
    test.RunUntil(finishedAt + 4.5);
    EXPECT_EQ(CardsOnTable(), 3u);
    EXPECT_FALSE(adPanel->IsActiveSelf());

    // A second watched advert, or one skipped or failed, leaves the hand as it is.
    std::vector<engine::Handle<engine::SceneObject>> secondHand(row->Children().begin(), row->Children().end());
    for (ShowResult result : {ShowResult::Finished, ShowResult::Skipped, ShowResult::Failed}) service->Finish(result);
    test.RunFor(2);
    for (const auto& card : secondHand) EXPECT_TRUE(card);
    EXPECT_EQ(CardsOnTable(), 3u);
}

TEST_F(CardHandlerTest, ASkippedOrFailedAdvertDoesNotDealAgain) {
    StartDeal();
    test.RunUntil(dealStartedAt + 4.02);
    // Neither result sets shuffled, so the one re-deal is still to be had and the panel offering
    // it stays.
    service->Finish(ShowResult::Skipped);
    service->Finish(ShowResult::Failed);
    EXPECT_FALSE(handler->shuffled);
    test.RunFor(2);
    EXPECT_EQ(CardsOnTable(), 3u);
    EXPECT_TRUE(adPanel->IsActiveSelf()) << "another advert may be tried";
}

TEST_F(CardHandlerTest, PickingACardLocksThePanelAndStartsTheRoundThreeSecondsLater) {
    StartDeal();
    test.RunUntil(dealStartedAt + 4.02);
    EXPECT_TRUE(ButtonOf(1).Press());
    const double pickedAt = test.Time();
    EXPECT_TRUE(Dealt(1).IsActive);
    EXPECT_FALSE(Dealt(0).IsActive);
    // The pick closes the whole group to input, so the press on card 0 below is refused and its
    // IsActive stays false.
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(ButtonOf(0).Press());
    EXPECT_FALSE(Dealt(0).IsActive);
    EXPECT_EQ(test.triggers.SetOn(*Dealt(1).Object().GetComponent<engine::Animator>()), std::vector<std::string>{"Selected"});

    // Adverts finished after the pick no longer deal again.
    service->Finish(ShowResult::Finished);
    EXPECT_FALSE(handler->shuffled);

    // Two things follow the pick at their own times: the panel's animator gets ClosePanel once
    // after 1 s, and the game starts after 3 s.
    test.RunUntil(pickedAt + 0.98);
    EXPECT_TRUE(test.triggers.TimesOf("ClosePanel", panelAnimator).empty());
    test.RunUntil(pickedAt + 1.02);
    EXPECT_EQ(test.triggers.TimesOf("ClosePanel", panelAnimator).size(), 1u);
    test.RunUntil(pickedAt + 2.98);
    EXPECT_FALSE(manager->GameStarted());
    test.RunUntil(pickedAt + 3.02);
    EXPECT_TRUE(manager->GameStarted());
    // The cards stay in play, enabled, for the round.
    EXPECT_EQ(test.world.FindAll<CardOption>().size(), 3u);
}

TEST_F(CardHandlerTest, ACardPickedDuringTheDealLetsTheDealFinishButNotBePressed) {
    StartDeal();
    test.RunUntil(dealStartedAt + 1.02);
    ASSERT_EQ(CardsOnTable(), 1u);
    // The first card is pressed at about 1.02 s, which puts the start of the round at about 4.02
    // s. The remaining cards at 2 s and 3 s and the advert panel at 4 s therefore still arrive
    // before it.
    EXPECT_TRUE(ButtonOf(0).Press());
    const double pickedAt = test.Time();
    test.RunUntil(dealStartedAt + 4.02);
    EXPECT_EQ(CardsOnTable(), 3u);
    EXPECT_TRUE(adPanel->IsActiveSelf());
    // This card was dealt after the group was locked, and the lock holds for it as well.
    EXPECT_FALSE(ButtonOf(2).Press());
    test.RunUntil(pickedAt + 3.02);
    EXPECT_TRUE(manager->GameStarted());
}

TEST_F(CardHandlerTest, ACardPickedJustAfterTheAdvertIsRemovedAndTheRoundStartsWithoutIt) {
    StartDeal();
    test.RunUntil(dealStartedAt + 4.02);
    service->Finish(ShowResult::Finished);
    // The advert has just ended, but the first card takes 0.2 s to go, so its button can still be
    // pressed. The card is then removed while the start of the round, 3 s after the pick, goes
    // ahead.
    EXPECT_TRUE(ButtonOf(0).Press());
    const double pickedAt = test.Time();
    test.RunUntil(pickedAt + 3.02);
    EXPECT_TRUE(manager->GameStarted());
    for (const CardOption* card : test.world.FindAll<CardOption>()) EXPECT_FALSE(card->IsActive);
}

// With fewer templates than a hand, the draw could never finish; the hand is dealt short.
TEST_F(CardHandlerTest, TooFewTemplatesDealAShortHandInsteadOfHanging) {
    // Must come before StartDeal, which draws the hand. Two templates are one fewer than the three
    // cards of a full hand.
    handler->allCards.resize(2);
    StartDeal();
    EXPECT_EQ(handler->cardOptions.size(), 2u);
    EXPECT_TRUE(test.GetLog().Contains("Too few cards to deal a full hand"));
    test.RunUntil(dealStartedAt + 3.02);
    EXPECT_EQ(CardsOnTable(), 2u);
}

}  // namespace

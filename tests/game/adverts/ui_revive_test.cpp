/*
 * Follows the revive offer from opening to its possible ends: it lapses, is declined, or an advert
 * is watched or skipped. The fixture builds the panel and its GameManager, and OpenOffer puts both
 * in the state after a bite. Tests then call the panel's methods directly in place of the advert
 * manager and move time forward. A revive shows in the manager's flags, a lost round in the
 * post-round scene becoming active about half a second after the panel closes.
 */
#include "game/adverts/ui_revive.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/flow/game_manager.h"
#include "tests/support/test_world.h"

namespace {

using game::GameManager;
using game::UIRevive;

// A frozen round with the revive panel: the manager, the panel with its content, countdown text
// and decline control, and an empty post-round scene to end in.
class UIReviveTest : public ::testing::Test {
protected:
    void SetUp() override {
        test.world.RegisterScene(GameManager::PostRoundScene, "PostRound", [](engine::World&) {});
        manager = &test.world.CreateObject("GameManager").AddComponent<GameManager>();
        engine::SceneObject& panel = test.world.CreateObject("RevivePanel");
        content = &test.world.CreateObject("Content");
        // The component sits on the panel and only this child is hidden, so closing the offer does
        // not deactivate the object that carries UIRevive.
        content->SetParent(&panel);
        content->SetActive(false);
        timerText = &test.world.CreateObject("TimerText").AddComponent<engine::Label>();
        decline = &test.world.CreateObject("Decline").AddComponent<engine::Button>();
        revive = &panel.AddComponent<UIRevive>();
        revive->content = content;
        revive->timerText = timerText;
        revive->declineButton = decline;
        // The references are set before this frame, so the panel has them from its first frame on.
        test.RunFrames(1);
    }

    // A shark's bite has landed: the round is over and frozen, and the offer opens.
    void OpenOffer() {
        manager->StartGame();
        manager->Gameover = true;
        manager->Frozen = true;
        revive->ToggleRevive(true);
        openedAt = test.Time();
    }

    bool PostRoundLoaded() const { return test.world.ActiveSceneIndex() == GameManager::PostRoundScene; }

    testing_support::TestWorld test;
    GameManager* manager = nullptr;
    engine::SceneObject* content = nullptr;
    engine::Label* timerText = nullptr;
    engine::Button* decline = nullptr;
    UIRevive* revive = nullptr;
    double openedAt = 0;
};

TEST_F(UIReviveTest, TheCountdownShowsFiveInTheFirstFrameAndCountsDown) {
    OpenOffer();
    EXPECT_TRUE(content->IsActiveSelf());
    test.RunFrames(1);
    // The text is the whole seconds left of six: 6 - 1/60 shows 5, and after 3.5 s the remaining
    // 2.5 shows 2.
    EXPECT_EQ(timerText->text, "5");
    test.RunUntil(openedAt + 3.5);
    EXPECT_EQ(timerText->text, "2");
}

TEST_F(UIReviveTest, AnUntouchedOfferLapsesAfterSixSecondsAndTheRoundEndsHalfASecondLater) {
    OpenOffer();
    test.RunUntil(openedAt + 5.95);
    EXPECT_TRUE(content->IsActiveSelf());
    // One frame is allowed beyond the six seconds, as the countdown can end only on a frame.
    test.RunUntil(openedAt + 6.0 + 1.0 / 60.0);
    EXPECT_FALSE(content->IsActiveSelf());
    EXPECT_FALSE(revive->activated);
    EXPECT_EQ(timerText->text, "0");
    const double closedAt = test.Time();
    // The checks at 0.45 and 0.55 s enclose the half-second delay without depending on the exact
    // frame.
    test.RunUntil(closedAt + 0.45);
    EXPECT_FALSE(PostRoundLoaded());
    test.RunUntil(closedAt + 0.55);
    EXPECT_TRUE(PostRoundLoaded());
    EXPECT_FALSE(manager->watchedVideo);
}

TEST_F(UIReviveTest, AWatchedAdvertRevivesAndTapsWorkAtOnce) {
    OpenOffer();
    test.RunFor(1);
    revive->WatchingAd();
    // One second plus seven is past the six-second limit, so a countdown that still ran would have
    // closed the panel.
    test.RunFor(7);
    // The countdown stands still while the advert runs; the panel stays.
    EXPECT_TRUE(content->IsActiveSelf());
    EXPECT_FALSE(PostRoundLoaded());
    revive->WatchedAd(true);
    EXPECT_FALSE(content->IsActiveSelf());
    EXPECT_FALSE(manager->Frozen);
    EXPECT_TRUE(manager->watchedVideo);
    // The freeze ends with the report, but Gameover stays set for a while longer and has cleared
    // by 3.05 s.
    EXPECT_TRUE(manager->Gameover);
    test.RunFor(3.05);
    EXPECT_FALSE(manager->Gameover);
    EXPECT_FALSE(PostRoundLoaded());
}

TEST_F(UIReviveTest, ASkippedAdvertAfterWatchingEndsTheRoundAndTheCountdownDoesNotResume) {
    OpenOffer();
    revive->WatchingAd();
    test.RunFor(2);
    // WatchingAd clears this flag while the panel is still open, so a cleared flag must not make
    // the panel ignore the report that follows.
    EXPECT_FALSE(revive->activated);
    revive->WatchedAd(false);
    EXPECT_FALSE(content->IsActiveSelf());
    EXPECT_TRUE(manager->Frozen);
    test.RunFor(0.55);
    EXPECT_TRUE(PostRoundLoaded());
}

TEST_F(UIReviveTest, TheDeclineControlEndsTheRoundAtOnce) {
    OpenOffer();
    // Declining has to work even after the advert was started and the countdown stopped.
    revive->WatchingAd();
    test.RunFor(1);
    EXPECT_TRUE(decline->Press());
    EXPECT_FALSE(content->IsActiveSelf());
    test.RunFor(0.55);
    EXPECT_TRUE(PostRoundLoaded());
}

TEST_F(UIReviveTest, AnAdvertFinishedDuringTheCardPhaseLeavesThePanelAlone) {
    // The offer opens without StartGame, which is what makes this the card phase; both kinds of
    // report must then be ignored.
    revive->ToggleRevive(true);
    revive->WatchedAd(true);
    revive->WatchedAd(false);
    EXPECT_TRUE(content->IsActiveSelf());
    EXPECT_FALSE(manager->watchedVideo);
    // One second is longer than the half-second scene delay but shorter than the countdown, so a
    // wrongly started scene change would show here.
    test.RunFor(1);
    EXPECT_FALSE(PostRoundLoaded());
}

// A card panel advert that ends after the round has started reaches the panel while no offer is
// open; it must not use up the revive or unfreeze a round.
TEST_F(UIReviveTest, AReportWithNoOfferOpenChangesNothing) {
    manager->StartGame();
    revive->WatchedAd(true);
    EXPECT_FALSE(manager->watchedVideo);
    EXPECT_FALSE(manager->IsRoutineRunning("ContinueGame"));
    revive->WatchedAd(false);
    test.RunFor(1);
    EXPECT_FALSE(PostRoundLoaded());
}

}  // namespace

/*
 * Exercises the advert manager against a scripted service and the real revive panel. The tests
 * drive both ends by hand: a manager registers with the service in its first frame, ShowAdd asks
 * for a placement, and Finish or Error sends the service's callback. The managers made by the
 * fixture write their outcomes to one shared list, reports. A test that expects a report therefore
 * runs a frame before it calls Finish.
 */
#include "game/adverts/ads_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene_object.h"
#include "game/adverts/ui_revive.h"
#include "game/flow/game_manager.h"
#include "tests/game/adverts/scripted_advert_service.h"
#include "tests/support/test_world.h"

namespace {

using engine::ShowResult;
using game::AdsManager;
using testing_support::ScriptedAdvertService;

class AdsManagerTest : public ::testing::Test {
protected:
    // No frame runs here, so a test can still look at the state before the manager's first frame,
    // or replace the scene before it.
    void SetUp() override {
        manager = &test.world.CreateObject("GameManager").AddComponent<game::GameManager>();
        engine::SceneObject& serviceObject = test.world.CreateObject("AdvertService");
        serviceObject.KeepAcrossScenes();
        service = &serviceObject.AddComponent<ScriptedAdvertService>();
        ads = NewManager();
    }

    // The identifier is set before the manager's first frame, when it is handed to the service.
    // Because the managers share one vector, a stale one that still reported would show up as an
    // extra entry.
    AdsManager* NewManager() {
        AdsManager& added = test.world.CreateObject("AdsManager").AddComponent<AdsManager>();
        added.gameId = "1000001";
        added.OnAdFinished.Subscribe([this](bool watched) { reports.push_back(watched); }, "record");
        return &added;
    }

    testing_support::TestWorld test;
    game::GameManager* manager = nullptr;
    ScriptedAdvertService* service = nullptr;
    AdsManager* ads = nullptr;
    std::vector<bool> reports;
};

TEST_F(AdsManagerTest, RegistersAndInitialisesWithTheGameIdentifierAtItsFirstFrame) {
    EXPECT_TRUE(service->initializedWith.empty());
    test.RunFrames(1);
    EXPECT_EQ(service->initializedWith, std::vector<std::string>{"1000001"});
    EXPECT_EQ(service->testModes, std::vector<bool>{false});
    EXPECT_EQ(service->LiveListenerCount(), 1u);
}

TEST_F(AdsManagerTest, AReadyPlacementIsShownInTheFrameOfTheRequest) {
    test.RunFrames(1);
    service->ready = true;
    // The advert has to be shown inside this call, as the check below comes before another frame.
    ads->ShowAdd("rewardedVideo");
    EXPECT_EQ(service->shown, std::vector<std::string>{"rewardedVideo"});
    test.RunFrames(10);
    EXPECT_EQ(service->shown.size(), 1u);
}

TEST_F(AdsManagerTest, ItAsksEveryFrameUntilAnAdvertIsReady) {
    test.RunFrames(1);
    ads->ShowAdd("rewardedVideo");
    test.RunFrames(120);
    EXPECT_TRUE(service->shown.empty());
    // The bound is not exact because ShowAdd may ask once itself, before the first of the 120
    // frames.
    EXPECT_GE(service->readyQuestions, 120);
    service->ready = true;
    test.RunFrames(1);
    EXPECT_EQ(service->shown.size(), 1u);
}

TEST_F(AdsManagerTest, AWaitingRequestEndsWithItsManager) {
    test.RunFrames(1);
    ads->ShowAdd("rewardedVideo");
    test.world.Destroy(ads->Object());
    test.RunFrames(1);
    // The advert becomes ready after the manager is gone, so a request that outlived it would
    // reach Show in the frames below.
    service->ready = true;
    test.RunFrames(5);
    EXPECT_TRUE(service->shown.empty());
}

struct OutcomeCase {
    ShowResult result;
    bool watched;
};

class AdsManagerOutcomeTest : public AdsManagerTest, public ::testing::WithParamInterface<OutcomeCase> {};

// Only an advert watched to its end counts; the revive panel hears of it too.
TEST_P(AdsManagerOutcomeTest, EveryFinishedAdvertIsReportedToSubscribersAndTheRevivePanel) {
    engine::SceneObject& content = test.world.CreateObject("ReviveContent");
    game::UIRevive& revive = test.world.CreateObject("Revive").AddComponent<game::UIRevive>();
    revive.content = content;
    test.RunFrames(1);
    manager->StartGame();
    // The panel ignores a report unless the round has started and the offer is open, so both steps
    // come before Finish.
    revive.ToggleRevive(true);
    service->Finish(GetParam().result);
    EXPECT_EQ(reports, std::vector<bool>{GetParam().watched});
    EXPECT_FALSE(content.IsActiveSelf());
    EXPECT_EQ(manager->watchedVideo, GetParam().watched);
    // An advert not watched to its end starts the delayed scene change. No frame has run since the
    // report, so the routine is still waiting and can be found by name.
    EXPECT_EQ(manager->IsRoutineRunning("SwitchSceneAfterDelay"), !GetParam().watched);
}

INSTANTIATE_TEST_SUITE_P(Results, AdsManagerOutcomeTest,
                         ::testing::Values(OutcomeCase{ShowResult::Finished, true}, OutcomeCase{ShowResult::Skipped, false},
                                           OutcomeCase{ShowResult::Failed, false}));

TEST_F(AdsManagerTest, WithoutARevivePanelOnlyTheSubscribersHear) {
    test.RunFrames(1);
    // This world has no UIRevive, so the manager must report without a panel to tell.
    service->Finish(ShowResult::Skipped);
    EXPECT_EQ(reports, std::vector<bool>{false});
}

TEST_F(AdsManagerTest, ReadyStartAndErrorCallbacksChangeNothing) {
    test.RunFrames(1);
    service->ready = true;
    // Showing the advert also sends the start callback from within the service; neither that nor
    // the error may count as an outcome.
    ads->ShowAdd("rewardedVideo");
    service->Error("no fill");
    EXPECT_TRUE(reports.empty());
}

// The service outlives the scene; each scene's manager registers anew and never removes itself,
// so only the live one may hear a finished advert, once.
TEST_F(AdsManagerTest, AfterASceneChangeOnlyTheLiveManagerReports) {
    test.world.RegisterScene(1, "Round", [this](engine::World&) { ads = NewManager(); });
    test.world.LoadSceneNow(1);
    test.RunFrames(1);
    test.world.LoadScene(1);
    // The counts below need both the reload and the new manager's first frame to fit in these two
    // frames.
    test.RunFrames(2);
    // The fixture's own manager went with the first load before its first frame; each of the two
    // round scenes' managers registered.
    EXPECT_EQ(service->initializedWith.size(), 2u);
    EXPECT_EQ(service->LiveListenerCount(), 1u);
    service->Finish(ShowResult::Finished);
    // One finish must give one entry; a removed manager that still listened would add a second.
    EXPECT_EQ(reports, std::vector<bool>{true});
}

}  // namespace

/*
 * Checks the local advert service through its public calls, its screen objects and the callbacks
 * it sends. The fixture wires a service to a screen, a countdown label and a skip button, and a
 * recording listener gathers what it reports. Most tests first bring the service to ready, then
 * call Show, step the driver and compare the listener's record. Several waits stop 0.1 s short of
 * a configured delay and then pass it by 0.05 s, so they follow the service's own settings.
 */
#include "engine/adverts/local_advert_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/headless/fixed_step_driver.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_group.h"

namespace {

using engine::LocalAdvertService;
using engine::ShowResult;

// Writes down every callback it receives, with the clock at that moment.
class RecordingListener : public engine::ComponentOf<RecordingListener>, public engine::AdvertListener {
public:
    // The order of all callbacks is kept here, while results holds only the outcomes. Ready and
    // error entries leave their argument out, so tests depend on the sequence and not on message
    // wording.
    std::vector<std::string> calls;
    std::vector<ShowResult> results;

    void OnAdvertReady(std::string_view) override { calls.push_back("ready"); }
    void OnAdvertDidError(std::string_view) override { calls.push_back("error"); }
    void OnAdvertDidStart(std::string_view placement) override { calls.push_back("start " + std::string(placement)); }
    void OnAdvertDidFinish(std::string_view placement, ShowResult result) override {
        calls.push_back("finish " + std::string(placement));
        results.push_back(result);
    }
};

class LocalAdvertServiceTest : public ::testing::Test {
protected:
    LocalAdvertServiceTest() : world({.seed = 1, .logEcho = engine::Log::Echo::Silent}), driver(world, 1.0 / 60.0) {}

    void SetUp() override {
        screen = &world.CreateObject("AdvertScreen");
        countdown = &screen->AddComponent<engine::Label>();
        skip = &world.CreateObject("Skip").AddComponent<engine::Button>();
        skip->Object().SetParent(screen);
        engine::SceneObject& serviceObject = world.CreateObject("Adverts");
        // The object stays inactive until its screen, label and button are set, so the service is
        // first activated with them in place.
        serviceObject.SetActive(false);
        service = &serviceObject.AddComponent<LocalAdvertService>();
        service->screen = screen;
        service->countdownText = countdown;
        service->skipButton = skip;
        serviceObject.SetActive(true);
        listener = NewListener();
    }

    RecordingListener* NewListener() {
        RecordingListener& added = world.CreateObject("Listener").AddComponent<RecordingListener>();
        service->AddListener(added, added);
        return &added;
    }

    // The extra 0.05 s is three steps of a 60th past the delay. A failed ASSERT returns from this
    // helper only, so the calling test runs on.
    void InitializeAndWaitUntilReady() {
        service->Initialize("1000001", false);
        driver.RunFor(service->readyDelaySeconds + 0.05);
        ASSERT_TRUE(service->IsReady("rewardedVideo"));
    }

    engine::World world;
    engine::FixedStepDriver driver;
    engine::SceneObject* screen = nullptr;
    engine::Label* countdown = nullptr;
    engine::Button* skip = nullptr;
    LocalAdvertService* service = nullptr;
    RecordingListener* listener = nullptr;
};

TEST_F(LocalAdvertServiceTest, BecomesReadyAShortWhileAfterInitialising) {
    EXPECT_FALSE(screen->IsActiveSelf());
    service->Initialize("1000001", false);
    EXPECT_FALSE(service->IsReady("rewardedVideo"));
    driver.RunFor(service->readyDelaySeconds - 0.1);
    EXPECT_FALSE(service->IsReady("rewardedVideo"));
    driver.RunFor(0.15);
    EXPECT_TRUE(service->IsReady("rewardedVideo"));
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"ready"}));
}

TEST_F(LocalAdvertServiceTest, AMalformedGameIdentifierIsRefusedAndNothingBecomesReady) {
    // Empty, six digits, eight digits, and seven characters with a letter; the identifier the
    // other tests use has seven digits. The record is not cleared in between, so four refusals add
    // up to four errors.
    for (const char* gameId : {"", "123456", "12345678", "12a4567"}) {
        service->Initialize(gameId, false);
        driver.RunFor(5);
        EXPECT_FALSE(service->IsReady("rewardedVideo")) << gameId;
    }
    EXPECT_EQ(listener->calls, std::vector<std::string>(4, "error"));
}

TEST_F(LocalAdvertServiceTest, AnAdvertWatchedToItsEndIsReportedFinished) {
    InitializeAndWaitUntilReady();
    service->Show("rewardedVideo");
    EXPECT_TRUE(screen->IsActiveSelf());
    EXPECT_EQ(countdown->text, "Advert \u2014 5 s");
    driver.RunFor(1.05);
    EXPECT_EQ(countdown->text, "Advert \u2014 4 s");
    // Brings the total to 0.1 s before the end, where the text still reads 1: a started second is
    // rounded up. The next 0.15 s crosses the end.
    driver.RunFor(service->advertSeconds - 1.15);
    EXPECT_TRUE(service->IsShowing());
    EXPECT_EQ(countdown->text, "Advert \u2014 1 s");
    driver.RunFor(0.15);
    EXPECT_FALSE(service->IsShowing());
    EXPECT_FALSE(screen->IsActiveSelf());
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"ready", "start rewardedVideo", "finish rewardedVideo"}));
    EXPECT_EQ(listener->results, std::vector<ShowResult>{ShowResult::Finished});
    // The next advert loads after the same delay.
    EXPECT_FALSE(service->IsReady("rewardedVideo"));
    driver.RunFor(service->readyDelaySeconds + 0.05);
    EXPECT_TRUE(service->IsReady("rewardedVideo"));
}

TEST_F(LocalAdvertServiceTest, TheSkipControlWorksOnlyAfterTheAdvertHasRunAMoment) {
    InitializeAndWaitUntilReady();
    service->Show("rewardedVideo");
    driver.RunFrames(1);
    EXPECT_FALSE(skip->interactable);
    skip->interactable = true;  // even a press that gets through is too early
    skip->Press();
    EXPECT_TRUE(service->IsShowing());
    // One frame has already run, so this wait ends a step past the skip delay. The press then ends
    // the advert at once, with no further frame.
    driver.RunFor(service->skipAfterSeconds);
    EXPECT_TRUE(skip->interactable);
    EXPECT_TRUE(skip->Press());
    EXPECT_FALSE(service->IsShowing());
    EXPECT_EQ(listener->results, std::vector<ShowResult>{ShowResult::Skipped});
}

TEST_F(LocalAdvertServiceTest, TheSkipControlIsDimmedUntilItWorks) {
    engine::PanelGroup& fade = skip->Object().AddComponent<engine::PanelGroup>();
    // Assigned after the service was activated, so the test passes only if the fade is read later
    // than that.
    service->skipFade = &fade;
    InitializeAndWaitUntilReady();
    service->Show("rewardedVideo");
    driver.RunFrames(1);
    EXPECT_LT(fade.Alpha(), 1.0f);
    driver.RunFor(service->skipAfterSeconds);
    EXPECT_EQ(fade.Alpha(), 1.0f);
}

// Without a fill the notice shows for a moment, then the advert is reported failed and the
// screen goes; the next advert loads as after any other.
TEST_F(LocalAdvertServiceTest, AnAdvertWithoutAFillShowsTheNoticeThenFails) {
    engine::SceneObject& playing = world.CreateObject("Playing");
    playing.SetParent(screen);
    engine::SceneObject& failed = world.CreateObject("Failed");
    failed.SetParent(screen);
    service->playingContent = &playing;
    service->failureContent = &failed;
    service->fillRate = 0;
    // Readiness is asserted even with a fill rate of 0, so the lack of a fill comes to light only
    // at Show. Hence no start is recorded, and the error comes before the finish.
    InitializeAndWaitUntilReady();
    service->Show("rewardedVideo");
    EXPECT_TRUE(service->IsShowingFailure());
    EXPECT_TRUE(screen->IsActiveSelf());
    EXPECT_TRUE(failed.IsActiveSelf());
    EXPECT_FALSE(playing.IsActiveSelf());
    driver.RunFor(service->failureNoticeSeconds - 0.1);
    EXPECT_TRUE(listener->results.empty());
    driver.RunFor(0.15);
    EXPECT_EQ(listener->results, std::vector<ShowResult>{ShowResult::Failed});
    EXPECT_FALSE(screen->IsActiveSelf());
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"ready", "error", "finish rewardedVideo"}));
    driver.RunFor(service->readyDelaySeconds + 0.05);
    EXPECT_TRUE(service->IsReady("rewardedVideo"));
}

// The fill is drawn from the service's own generator: the game's random sequence is untouched.
TEST_F(LocalAdvertServiceTest, APartialFillServesSomeAdvertsAndLeavesTheGamesRandomAlone) {
    service->fillRate = 0.5;
    InitializeAndWaitUntilReady();
    engine::Random untouched(1);
    // Reseeded after the set-up, so draws made before this point do not count; both generators now
    // stand at the same state.
    world.GetRandom().Seed(1);
    for (int advert = 0; advert < 40; ++advert) {
        service->Show("rewardedVideo");
        // Ends an advert that started, and must add no second result for one already showing the
        // failure notice: forty rounds give exactly forty failures.
        service->Fail();
        driver.RunFor(service->failureNoticeSeconds + service->readyDelaySeconds + 0.1);
    }
    EXPECT_EQ(world.GetRandom().NextBits(), untouched.NextBits());
    EXPECT_EQ(listener->results, std::vector<ShowResult>(40, ShowResult::Failed));
    const auto starts = std::count(listener->calls.begin(), listener->calls.end(), "start rewardedVideo");
    // Half of 40 is 20; the bounds accept 6 to 34, wide enough for chance but closed to a fill
    // rate treated as 0 or 1.
    EXPECT_GT(starts, 5);
    EXPECT_LT(starts, 35);
}

TEST_F(LocalAdvertServiceTest, APlaybackErrorOnRequestShowsTheNoticeThenFails) {
    InitializeAndWaitUntilReady();
    service->Show("rewardedVideo");
    driver.RunFor(2);
    service->Fail();
    EXPECT_TRUE(service->IsShowingFailure());
    EXPECT_FALSE(service->CanSkip());
    // A press during the notice must not turn the outcome into Skipped: the single result stays
    // Failed.
    skip->Press();
    driver.RunFor(service->failureNoticeSeconds + 0.05);
    EXPECT_EQ(listener->results, std::vector<ShowResult>{ShowResult::Failed});
    EXPECT_FALSE(screen->IsActiveSelf());
}

TEST_F(LocalAdvertServiceTest, ShowingWithoutAReadyAdvertFails) {
    service->Initialize("1000001", false);
    // No time has run since Initialize, so the advert is not ready and the failure is reported
    // inside Show itself.
    service->Show("rewardedVideo");
    EXPECT_EQ(listener->results, std::vector<ShowResult>{ShowResult::Failed});
    EXPECT_FALSE(service->IsShowing());
}

TEST_F(LocalAdvertServiceTest, AnAdvertWhoseServiceGoesAwayFails) {
    InitializeAndWaitUntilReady();
    service->Show("rewardedVideo");
    driver.RunFor(1);
    // No frame runs after this, so the failure has to be reported while the object is being
    // deactivated.
    service->Object().SetActive(false);
    EXPECT_EQ(listener->results, std::vector<ShowResult>{ShowResult::Failed});
}

// Hidden or destroyed by someone else, the screen shows nothing: failed in the next frame.
TEST_F(LocalAdvertServiceTest, AnAdvertWhoseScreenGoesAwayFails) {
    // Hiding comes first because a destroyed screen cannot serve another pass. Both passes share
    // the listener, hence the clearing of its results.
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "hidden");
        listener->results.clear();
        InitializeAndWaitUntilReady();
        service->Show("rewardedVideo");
        driver.RunFor(1);
        if (destroy) world.Destroy(*screen);
        else screen->SetActive(false);
        driver.RunFrames(2);
        EXPECT_EQ(listener->results, std::vector<ShowResult>{ShowResult::Failed});
        EXPECT_FALSE(service->IsShowing());
        driver.RunFor(service->readyDelaySeconds + 0.05);
    }
}

TEST_F(LocalAdvertServiceTest, ASecondShowDuringAnAdvertLeavesThePlayingOneAlone) {
    InitializeAndWaitUntilReady();
    service->Show("rewardedVideo");
    // The second request gets no outcome of its own, not even the failure that a Show before
    // readiness gets, so one Finished is the whole record.
    service->Show("rewardedVideo");
    EXPECT_TRUE(service->IsShowing());
    driver.RunFor(service->advertSeconds + 0.05);
    EXPECT_EQ(listener->results, std::vector<ShowResult>{ShowResult::Finished});
}

// A listener registered by a scene that has since gone is never called again, and the
// registration of the next scene's listener receives each outcome once.
TEST_F(LocalAdvertServiceTest, CallbacksReachOnlyLiveListeners) {
    InitializeAndWaitUntilReady();
    world.Destroy(listener->Object());
    // Destruction gets a frame to take effect before the count is read. The listener pointer must
    // not be used from here on, so the checks go through next.
    driver.RunFrames(1);
    RecordingListener* next = NewListener();
    EXPECT_EQ(service->LiveListenerCount(), 1u);
    service->Show("rewardedVideo");
    driver.RunFor(service->advertSeconds + 0.05);
    EXPECT_EQ(next->results, std::vector<ShowResult>{ShowResult::Finished});
}

}  // namespace

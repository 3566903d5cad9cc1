#include "game/scenes/advert_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/adverts/local_advert_service.h"
#include "engine/ui/button.h"
#include "engine/ui/interface_input.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/adverts/ui_revive.h"
#include "game/cards/card_option.h"
#include "game/flow/game_manager.h"
#include "game/scenes/scenes.h"
#include "game/sharks/pool.h"
#include "support/temporary_data_directory.h"
#include "support/test_world.h"

namespace {

using engine::InterfaceInput;

// The real scenes with the built-in advert service and its screen, pressed where things are
// drawn, as the desktop and web builds are.
class AdvertScreenTest : public ::testing::Test {
protected:
    AdvertScreenTest() {
        engine::World& world = test.world;
        world.SetDataDirectory(directory.Path());
        world.SetScreenSize(1080, 1920);
        engine::SceneObject& interface = world.CreateObject("Interface Input");
        interface.KeepAcrossScenes();
        input = &interface.AddComponent<InterfaceInput>();
        engine::SceneObject& services = world.CreateObject("Platform Services");
        services.KeepAcrossScenes();
        service = &services.AddComponent<engine::LocalAdvertService>();
        const game::SceneSettings settings = game::SceneSettings::Embedded(test.GetLog());
        game::BuildAdvertScreen(world, *service, settings.layouts->advert.Get());
        game::RegisterScenes(world, settings);
        // The menu makes the game manager, which fades each scene in.
        world.LoadSceneNow(game::GameManager::MenuScene);
        test.RunFrames(2);
        world.LoadScene(game::GameManager::RoundScene);
        // The hand is dealt and its advert panel shown after four seconds.
        test.RunFor(4.5);
    }

    // The advert screen's parts, shown or not, or what a scene search finds on screen.
    engine::SceneObject* Named(const std::string& name) const {
        if (engine::SceneObject* part = Below(service->screen.Get(), name)) return part;
        for (engine::RectTransform* rect : test.world.FindAll<engine::RectTransform>())
            if (rect->Object().Name() == name) return &rect->Object();
        return nullptr;
    }
    static engine::SceneObject* Below(engine::SceneObject* object, const std::string& name) {
        if (!object || object->Name() == name) return object;
        for (engine::SceneObject* child : object->Children())
            if (engine::SceneObject* found = Below(child, name)) return found;
        return nullptr;
    }

    // A press at the centre of the named element, as the pointer gives it.
    InterfaceInput::Outcome PressOn(const std::string& name) {
        engine::SceneObject* object = Named(name);
        if (!object) {
            ADD_FAILURE() << "nothing named " << name << " on screen";
            return InterfaceInput::Outcome::NoPress;
        }
        const engine::ScreenRect rect = object->GetComponent<engine::RectTransform>()->Rect();
        return input->PressAt(rect.x + rect.width / 2, rect.y + rect.height / 2);
    }

    std::string Countdown() const { return Named("Advert Countdown")->GetComponent<engine::Label>()->text; }
    bool ScreenShown() const { return service->screen->IsActiveInHierarchy(); }
    bool Shown(const std::string& name) const {
        const engine::SceneObject* object = Named(name);
        return object && object->IsActiveInHierarchy();
    }
    std::vector<game::CardOption*> Cards() const { return test.world.FindAll<game::CardOption>(); }

    testing_support::TemporaryDataDirectory directory;
    mutable testing_support::TestWorld test{7};
    InterfaceInput* input = nullptr;
    engine::LocalAdvertService* service = nullptr;
};

TEST_F(AdvertScreenTest, TheScreenCountsDownOverEverythingAndTheSkipWorksAfterASecond) {
    EXPECT_FALSE(ScreenShown());
    const std::vector<game::CardOption*> hand = Cards();
    ASSERT_EQ(hand.size(), 3u);
    EXPECT_EQ(PressOn("New Cards"), InterfaceInput::Outcome::ButtonPressed);
    EXPECT_TRUE(ScreenShown());
    EXPECT_EQ(Countdown(), "Advert \u2014 5 s");

    // Nothing under the screen takes a press meanwhile, not even the card that lies there.
    test.RunFor(0.5);
    EXPECT_EQ(PressOn("Cards"), InterfaceInput::Outcome::Refused);
    EXPECT_FALSE(hand[1]->IsActive);
    EXPECT_EQ(PressOn("Skip Advert"), InterfaceInput::Outcome::Refused);
    EXPECT_TRUE(ScreenShown());

    test.RunFor(0.6);
    EXPECT_EQ(Countdown(), "Advert \u2014 4 s");
    EXPECT_EQ(PressOn("Skip Advert"), InterfaceInput::Outcome::ButtonPressed);
    EXPECT_FALSE(ScreenShown());
    // Skipped is not watched: the hand stays as it was and the advert may be tried again.
    test.RunFor(0.5);
    EXPECT_EQ(Cards(), hand);
    EXPECT_TRUE(Shown("New Cards"));
}

TEST_F(AdvertScreenTest, AnAdvertWatchedToItsEndDealsTheHandAgain) {
    const std::vector<game::CardOption*> hand = Cards();
    PressOn("New Cards");
    test.RunFor(service->advertSeconds + 0.1);
    EXPECT_FALSE(ScreenShown());
    test.RunFor(1.5);
    EXPECT_NE(Cards(), hand);
}

TEST_F(AdvertScreenTest, AnAdvertThatCannotBeShownSaysSoAndLeavesTheHand) {
    service->fillRate = 0;
    const std::vector<game::CardOption*> hand = Cards();
    PressOn("New Cards");
    EXPECT_TRUE(ScreenShown());
    EXPECT_TRUE(Shown("Advert Failed Text"));
    EXPECT_FALSE(Shown("Advert Countdown"));
    test.RunFor(service->failureNoticeSeconds + 0.1);
    EXPECT_FALSE(ScreenShown());
    EXPECT_EQ(Cards(), hand);
    // The next one is served: the notice is gone and the countdown is back.
    service->fillRate = 1;
    test.RunFor(service->readyDelaySeconds);
    PressOn("New Cards");
    EXPECT_TRUE(Shown("Advert Countdown"));
    EXPECT_FALSE(Shown("Advert Failed Text"));
}

// On the revive offer a failed advert is a declined revive: the round ends.
TEST_F(AdvertScreenTest, AFailedAdvertOnTheReviveOfferEndsTheRound) {
    service->fillRate = 0;
    Cards()[0]->Object().GetComponentInChildren<engine::Button>()->Press();
    game::UIRevive* revive = test.world.FindFirst<game::UIRevive>();
    ASSERT_NE(revive, nullptr);
    // Nobody taps: the first shark bites.
    for (int second = 0; second < 60 && !revive->activated; ++second) test.RunFor(1);
    ASSERT_TRUE(revive->activated);
    test.RunFor(1);
    EXPECT_EQ(PressOn("Watch Advert"), InterfaceInput::Outcome::ButtonPressed);
    EXPECT_TRUE(Shown("Advert Failed Text"));
    // The offer waits, its countdown stopped, while the notice is up.
    test.RunFor(service->failureNoticeSeconds - 0.1);
    EXPECT_EQ(test.world.ActiveSceneIndex(), game::GameManager::RoundScene);
    test.RunFor(0.8);
    EXPECT_FALSE(ScreenShown());
    EXPECT_EQ(test.world.ActiveSceneIndex(), game::GameManager::PostRoundScene);
}

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/adverts/ui_revive.h"
#include "game/attacks/powerup_manager.h"
#include "game/cards/experience_card.h"
#include "game/effects/audio_manager.h"
#include "game/effects/fade_panel.h"
#include "game/progression/rounding.h"
#include "game/progression/ui_score_script.h"
#include "game/shark_field.h"

namespace {

using testing_support::SharkField;

// A menu scene holding the three long-lived singletons and a round scene holding the components
// that the game manager looks up, with the sharks' template.
class GameManagerTest : public ::testing::Test {
protected:
    GameManagerTest() {
        world.RegisterScene(0, "Menu", [](engine::World& w) {
            for (const char* name : {"GameManager", "AudioManager", "PowerupManager"}) {
                engine::SceneObject& object = w.CreateObject(name);
                if (std::string(name) == "GameManager") object.AddComponent<game::GameManager>();
                if (std::string(name) == "AudioManager") object.AddComponent<game::AudioManager>();
                if (std::string(name) == "PowerupManager") object.AddComponent<game::PowerupManager>();
            }
            w.CreateObject("Fade").AddComponent<game::FadePanel>();
        });
        world.RegisterScene(1, "Round", [this](engine::World& w) {
            engine::SceneObject& camera = w.CreateObject("Main Camera");
            camera.SetPosition({0, 0, -10});
            camera.AddComponent<engine::Camera>();
            w.CreateObject("Spree").AddComponent<game::UIHitSpree>();
            w.CreateObject("Score").AddComponent<game::UIScoreScript>();
            revive = &w.CreateObject("Revive").AddComponent<game::UIRevive>();
            actions = &w.CreateObject("Actions").AddComponent<testing_support::TimedActions>();
            engine::SceneObject& prototype = w.CreateTemplate("OGShark");
            prototype.AddComponent<engine::Animator>();
            prototype.AddComponent<engine::AudioSource>();
            sharkTemplate = &prototype.AddComponent<game::Shark>();
        });
        world.RegisterScene(2, "PostRound", [](engine::World&) {});
        world.LoadSceneNow(0);
        manager = game::GameManager::Instance(world);
        test.RunFrames(1);
    }

    // LoadScene only requests the change, so a frame has to pass before the round's objects exist.
    void EnterRound() {
        world.LoadScene(1);
        test.RunFrames(1);
    }

    // The goal equals the shark's own position, so it has no distance to cover and its timed
    // phases begin at once. Its bite starts 8.0 s after this call and lands at 8.5 s, which is the
    // base of the times in the tests below.
    game::Shark& StandingShark(float x) {
        game::Shark* shark = sharkTemplate->GetAtPosAndRot<game::Shark>({x, 0, 0}, engine::Quaternion::Identity());
        shark->goal = x;
        shark->StartRoutine("MoveToX", engine::RoutineArgument(x));
        return *shark;
    }

    // Has to stay ahead of world, a reference into it, because members are initialised in
    // declaration order.
    testing_support::TestWorld test;
    engine::World& world = test.world;
    game::GameManager* manager = nullptr;
    game::UIRevive* revive = nullptr;
    game::Shark* sharkTemplate = nullptr;
    testing_support::TimedActions* actions = nullptr;
};

TEST_F(GameManagerTest, TheDifficultyRisesByATenthPerKillOrTwoTenthsWithTheExtraFactor) {
    EnterRound();
    struct Case {
        float extra;
        int tapKills;
        int missileKills;
        float expected;
    };
    // The multiplier starts at 1 and gains 0.1 for a kill, tap or missile alike, or 0.2 with the
    // extra factor at 2: ten kills give 1 + 10 * 0.1 = 2 or 1 + 10 * 0.2 = 3.
    for (const Case& row : {Case{1, 0, 0, 1.0f}, Case{1, 10, 0, 2.0f}, Case{1, 5, 5, 2.0f}, Case{2, 10, 0, 3.0f}}) {
        // A fresh entry puts the multiplier back to 1 for each row. The extra factor survives an
        // entry, so the row has to set it itself.
        EnterRound();
        manager->extraDifficulty = row.extra;
        for (int kill = 0; kill < row.tapKills; ++kill) manager->SharkKilled(0.5f, true);
        for (int kill = 0; kill < row.missileKills; ++kill) manager->SharkKilled(0.5f, false);
        EXPECT_NEAR(manager->DifficultyMultiplier(), row.expected, 1e-5f);
    }
}

TEST_F(GameManagerTest, EnteringTheRoundResetsItsStateAndItsSubscriptions) {
    EnterRound();
    manager->StartGame();
    manager->Gameover = manager->Frozen = manager->watchedVideo = true;
    manager->hitSpree = 12;
    manager->switchingScene = true;
    manager->localScore = 77;
    manager->scoreMult = 2;
    manager->extraDifficulty = 2;
    manager->SharkKilled(1, true);
    game::PowerupManager::Instance(world)->gunActive = true;
    StandingShark(1);
    ASSERT_EQ(game::Pool::RegistrySize(world), 1u);
    world.LoadScene(1);
    test.RunFrames(1);
    EXPECT_FALSE(manager->Gameover || manager->Frozen || manager->GameStarted() || manager->watchedVideo);
    EXPECT_EQ(manager->hitSpree, 0);
    EXPECT_EQ(manager->DifficultyMultiplier(), 1.0f);
    EXPECT_EQ(game::Pool::RegistrySize(world), 0u);
    EXPECT_FALSE(game::PowerupManager::Instance(world)->gunActive);
    EXPECT_EQ(manager->localScore, 77) << "left for the post-round scene";
    EXPECT_FALSE(manager->switchingScene);
    EXPECT_EQ(manager->scoreMult, 2.0f);
    EXPECT_EQ(manager->extraDifficulty, 2.0f);
    EXPECT_EQ(manager->OnSharkKilled.HandlerLabels(),
              (std::vector<std::string>{"do nothing", "AudioManager.AudioOnSharkKilled",
                                        "GameManager.IncreaseDifficultyOnSharkKill"}));
}

TEST_F(GameManagerTest, EveryEntryStartsTheFadeInButTheMenuChangesNothingElse) {
    game::FadePanel* fade = world.FindFirst<game::FadePanel>();
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->IsRoutineRunning("FadeIn"));
    manager->hitSpree = 5;
    manager->Gameover = true;
    world.LoadScene(0);
    test.RunFrames(2);
    EXPECT_EQ(manager->hitSpree, 5);
    EXPECT_TRUE(manager->Gameover);
    EXPECT_EQ(world.FindAll<game::GameManager>().size(), 1u) << "the menu's second manager removed itself";
    EXPECT_EQ(game::GameManager::Instance(world), manager);
}

TEST_F(GameManagerTest, TheFirstBiteOpensTheReviveOfferHalfASecondLaterAndTakesTheScore) {
    EnterRound();
    manager->StartGame();
    game::Shark& shark = StandingShark(1);
    const double arrival = test.Time();
    test.RunUntil(arrival + 8.48);
    EXPECT_FALSE(revive->activated);
    test.RunUntil(arrival + 8.5);
    EXPECT_TRUE(revive->activated);
    EXPECT_EQ(manager->killerShark.Get(), &shark);
    EXPECT_EQ(manager->localScore, world.FindFirst<game::UIScoreScript>()->Score());
    // Comparing with a list of one time also shows that the trigger was set just once.
    EXPECT_EQ(test.triggers.TimesOf("Frozen", shark.animator), std::vector<double>{arrival + 8.5});
    test.RunFor(1);
    EXPECT_EQ(world.ActiveSceneIndex(), 1) << "no scene change while the offer is open";
}

TEST_F(GameManagerTest, ASecondBiteWithinHalfASecondIsKilledAsATapInsteadOfEndingTheRoundAgain) {
    EnterRound();
    manager->StartGame();
    game::Shark& first = StandingShark(1);
    test.RunFor(0.3);
    game::Shark& second = StandingShark(-1);
    std::vector<bool> kills;
    manager->OnSharkKilled.Subscribe([&](float, bool clicked) { kills.push_back(clicked); });
    // Ends 0.3 + 8.5 = 8.8 s after the first shark was placed, when the second bite lands. The
    // first landed at 8.5 s and had already ended play.
    test.RunFor(8.5);
    EXPECT_EQ(manager->killerShark.Get(), &first);
    EXPECT_EQ(test.triggers.TimesOf("Frozen", second.animator).size(), 1u);
    EXPECT_EQ(kills, std::vector<bool>{true});
    EXPECT_EQ(manager->hitSpree, 1);
    EXPECT_FALSE(second.Object().IsActiveSelf()) << "back in its pool";
}

TEST_F(GameManagerTest, AGrantedReviveKillsTheKillerFreesTapsAtOnceAndResumesPlayThreeSecondsLater) {
    EnterRound();
    manager->StartGame();
    game::Shark& killer = StandingShark(1);
    test.RunFor(8.5);
    ASSERT_TRUE(revive->activated);
    int kills = 0;
    // Weights the two kinds of kill so that one number tells them apart: 1 means exactly one tap
    // kill, while a missile kill would add 100.
    manager->OnSharkKilled.Subscribe([&](float, bool clicked) { kills += clicked ? 1 : 100; });
    revive->WatchedAd(true);
    const double granted = test.Time();
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(killer.Object().IsActiveSelf());
    EXPECT_FALSE(manager->Frozen);
    EXPECT_TRUE(manager->Gameover);
    EXPECT_TRUE(manager->watchedVideo);
    test.RunUntil(granted + 2.98);
    EXPECT_TRUE(manager->Gameover);
    test.RunUntil(granted + 3.0);
    EXPECT_FALSE(manager->Gameover);
    EXPECT_FALSE(manager->switchingScene);
}

TEST_F(GameManagerTest, ABiteStartingInTheReviveGraceTimeDiesAsATapAndLeavesTapsWorking) {
    EnterRound();
    manager->StartGame();
    StandingShark(1);
    const double first = test.Time();
    test.RunFor(1.0);
    // This shark's last phase is under way when the first bite lands, so its own bite starts at
    // first + 9.0, inside the grace time of a revive granted at first + 8.6.
    game::Shark& late = StandingShark(-1);
    // The grace time runs from 8.6 to 11.6, and the late bite lands inside it at 9.0 + 0.5 = 9.5.
    // The last checks at 11.7 come just after its end.
    actions->At(first + 8.6, [&] { revive->WatchedAd(true); });
    test.RunUntil(first + 9.2);
    ASSERT_TRUE(manager->Frozen) << "the late bite freezes the round while it lands";
    test.RunUntil(first + 9.5);
    EXPECT_FALSE(late.Object().IsActiveSelf()) << "killed as a tap kill";
    EXPECT_FALSE(manager->Frozen) << "taps work again for the rest of the grace time";
    test.RunUntil(first + 11.7);
    EXPECT_FALSE(manager->Gameover);
    EXPECT_FALSE(manager->switchingScene);
    EXPECT_FALSE(manager->Frozen) << "play resumes with taps working";
    EXPECT_EQ(world.ActiveSceneIndex(), 1);
}

TEST_F(GameManagerTest, ABiteAfterTheReviveWasUsedLeadsToThePostRoundSceneHalfASecondLater) {
    EnterRound();
    manager->StartGame();
    // Set by hand in place of a played-out revive, so the first bite already counts as the one
    // after it.
    manager->watchedVideo = true;
    StandingShark(1);
    const double arrival = test.Time();
    test.RunUntil(arrival + 8.5);
    EXPECT_FALSE(revive->activated);
    EXPECT_TRUE(manager->switchingScene);
    test.RunUntil(arrival + 8.98);
    EXPECT_EQ(world.ActiveSceneIndex(), 1);
    test.RunUntil(arrival + 9.0);
    EXPECT_EQ(world.ActiveSceneIndex(), 2);
    EXPECT_FALSE(manager->switchingScene);
}

TEST_F(GameManagerTest, ABiteLandingAsThePostRoundSceneIsRequestedDoesNotFreezeTheNextRound) {
    EnterRound();
    manager->StartGame();
    StandingShark(1);
    const double first = test.Time();
    test.RunFor(1.0);
    // This shark's last phase began before the first bite froze the phases; its bite starts at
    // first + 9.0, in the frame in which the player declines the revive.
    StandingShark(-1);
    // Declining at 9.0 brings the post-round scene by 9.5, the time at which the late bite would
    // land. The manager outlives the scene, so a flag left set by that bite could reach the next
    // round, which is therefore played up to its own offer.
    actions->At(first + 9.0, [&] { revive->WatchedAd(false); });
    test.RunUntil(first + 9.5);
    ASSERT_EQ(world.ActiveSceneIndex(), 2);
    EnterRound();
    manager->StartGame();
    StandingShark(1);
    const double next = test.Time();
    test.RunUntil(next + 8.5);
    EXPECT_TRUE(revive->activated) << "the next round's first bite opens the revive offer again";
}

TEST_F(GameManagerTest, TheRoundStartTakesTheExperienceFactorOfAPickedExperienceCard) {
    EnterRound();
    manager->StartGame();
    EXPECT_EQ(manager->scoreMult, 1.0f);
    EXPECT_TRUE(manager->GameStarted());
    EnterRound();
    auto& card = world.CreateObject("Card").AddComponent<game::ExperienceCard>();
    manager->StartGame();
    EXPECT_EQ(manager->scoreMult, 1.0f) << "dealt but not picked";
    // Being in the scene is not enough: the card counts once IsActive is set, and StartGame works
    // out the factor anew when called again.
    card.IsActive = true;
    manager->StartGame();
    EXPECT_EQ(manager->scoreMult, 2.0f);
    EXPECT_EQ(manager->clickCard.Get(), &card);
}

TEST(RoundingTest, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double value;
        int expected;
    };
    // These halves are exact in binary, so they are true ties: 3 * 1.5 = 4.5 goes down to 4 and 5
    // * 1.5 = 7.5 goes up to 8. Negative halves follow the same rule, -2.5 to -2 and -3.5 to -4.
    for (const Case& row : {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{3 * 1.5, 4}, Case{5 * 1.5, 8}, Case{100 * 2.0, 200},
                            Case{2.4, 2}, Case{2.6, 3}, Case{-2.5, -2}, Case{-3.5, -4}})
        EXPECT_EQ(game::RoundHalfToEven(row.value), row.expected) << row.value;
}

}  // namespace

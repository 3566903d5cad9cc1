/*
 * Follows single sharks through their life in play: the swim to the goal, the five growing bite
 * phases, the bite, and the game over half a second later, or a kill that sends them back to the
 * pool. SharkField supplies the round and starts the swim; tests then step the clock and compare
 * trigger times and manager state. The manager's Gameover flag is shared by all sharks: it halts
 * swimming and growth and holds back the next bite phase. Spawning a shark at its own goal skips
 * the swim, so the phases begin at once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/cards/slower_sharks_card.h"
#include "game/menus/player_settings.h"
#include "game/shark_field.h"
#include "support/fake_device.h"

namespace {

using testing_support::SharkField;

class SharkTest : public ::testing::Test {
protected:
    SharkField field;
    // This must stay declared after field, because members are initialised in the order of
    // declaration and the reference binds to a part of it.
    testing_support::TestWorld& test = field.test;
};

TEST_F(SharkTest, SwimsLeftGivingTheTurnCuesAfterTheStepsThatCrossTwoOneAndAHalfUnits) {
    game::Shark& shark = field.Spawn(7, 2);
    // Index 0 holds the position before any frame, so index n is the state after frame n of the
    // loop.
    std::vector<float> xAfterFrame{shark.Object().Position().x};
    std::vector<std::size_t> cuesAfterFrame{0};
    while (!shark.inPosition) {
        test.RunFrames(1);
        xAfterFrame.push_back(shark.Object().Position().x);
        cuesAfterFrame.push_back(field.test.triggers.SetOn(*shark.animator).size());
        // Five units at about 0.05 per frame take roughly 100 frames; the cap ends the loop if the
        // shark never arrives.
        ASSERT_LT(xAfterFrame.size(), 200u);
    }
    // The cue comes one frame after the step that ended within reach, before the next step.
    for (auto [cue, reach] : {std::pair{"SharkTurn1", 2.0f}, std::pair{"SharkTurn2", 1.0f}, std::pair{"SharkTurn3", 0.5f}}) {
        const auto times = field.TimesOf(cue, shark);
        ASSERT_EQ(times.size(), 1u) << cue;
        // The fixture has already run one frame before the spawn, hence the minus 1: a cue given
        // in loop frame 61 carries the time 62/60.
        const auto frame = static_cast<std::size_t>(std::llround(times[0] * 60)) - 1;
        EXPECT_LE(std::abs(xAfterFrame[frame - 1] - 2), reach) << cue;
        EXPECT_GT(std::abs(xAfterFrame[frame - 2] - 2), reach) << cue;
    }
    const float step = xAfterFrame[0] - xAfterFrame[1];
    // Base speed is 3 units a second with a random factor from 0.95 to 1.05, so a step at 60
    // frames a second lies between 0.0475 and 0.0525.
    EXPECT_GE(step, 3 * 0.95f / 60 - 1e-5f);
    EXPECT_LE(step, 3 * 1.05f / 60 + 1e-5f);
    EXPECT_LE(xAfterFrame.back(), 2.0f);
    EXPECT_GT(xAfterFrame.back(), 2.0f - step - 1e-5f) << "stops on the first step that reaches the goal";
    EXPECT_FALSE(shark.moving);
}

TEST_F(SharkTest, ASharkFromTheLeftTurnsToFaceRightBeforeItsFirstStep) {
    game::Shark& shark = field.Spawn(-7, -1);
    // No frame has run since the spawn, so the turn is made while the routine is being started.
    EXPECT_NEAR(shark.Object().EulerAngles().y, 180.0f, 1e-3f);
    const float start = shark.Object().Position().x;
    test.RunFrames(2);
    EXPECT_GT(shark.Object().Position().x, start);
}

TEST(SharkSpeedTest, TheSpeedFactorFollowsTheDifficultyAndTheSlowCard) {
    struct Case {
        int kills;
        bool slowed;
        double factor;
    };
    // The factor is the difficulty to the power 0.15, times 0.7 when slowed. Each kill adds 0.1 to
    // a difficulty of 1, so 10 kills give 2 and a factor of about 1.11, and 90 kills give 10 and
    // about 1.41.
    for (const Case& row : {Case{0, false, 1.0}, Case{10, false, std::pow(2.0, 0.15)}, Case{90, false, std::pow(10.0, 0.15)},
                            Case{0, true, 0.7}, Case{10, true, 0.7 * std::pow(2.0, 0.15)}, Case{90, true, 0.7 * std::pow(10.0, 0.15)}}) {
        SharkField local;
        engine::SceneObject& slow = local.test.world.CreateObject("Slow card");
        slow.AddComponent<game::SlowerSharksCard>().IsActive = row.slowed;
        for (int kill = 0; kill < row.kills; ++kill) local.manager->SharkKilled(1, true);
        // The shark finds the card when its copy is made; the first hand-out makes the batch.
        engine::Random replay = local.test.world.GetRandom();
        game::Shark& shark = local.Spawn(7, -7);
        // The generator was copied before the spawn, so it repeats the draw the shark made. This
        // holds only while the speed is the first number drawn during a spawn.
        const double drawn = replay.Range(0.95f, 1.05f);
        const double perFrame = 3.0 * row.factor * drawn / 60.0;
        const float start = shark.Object().Position().x;
        local.test.RunFrames(1);
        EXPECT_NEAR(start - shark.Object().Position().x, perFrame, 1e-5) << row.kills << " kills, slowed " << row.slowed;
    }
}

TEST_F(SharkTest, BitePhasesRunEveryOnePointSixSecondsAndTheBiteEndsInGameOverHalfASecondLater) {
    game::Shark& shark = field.Spawn(2, 2);
    const double arrival = test.Time();
    ASSERT_TRUE(shark.inPosition);
    // The five phases start at 0, 1.6, 3.2, 4.8 and 6.4 seconds, and the last ends at 8.0 with the
    // bite. 7.98 is just over one frame earlier.
    test.RunUntil(arrival + 7.98);
    EXPECT_FALSE(field.manager->Gameover);
    test.RunUntil(arrival + 8.0);
    EXPECT_TRUE(field.manager->Gameover);
    EXPECT_TRUE(field.manager->Frozen);
    // The bite freezes the round at once, but the change of scene waits for the half second that
    // ends at 8.5.
    EXPECT_FALSE(field.manager->switchingScene);
    test.RunUntil(arrival + 8.5);
    for (int phase = 1; phase <= 5; ++phase) {
        const auto times = field.TimesOf("SharkBite" + std::to_string(phase), shark);
        ASSERT_EQ(times.size(), 1u);
        EXPECT_DOUBLE_EQ(times[0] - arrival, 1.6 * (phase - 1)) << phase;
    }
    EXPECT_EQ(field.TimesOf("Gameover", shark), std::vector<double>{arrival + 8.0});
    EXPECT_EQ(field.TimesOf("Frozen", shark), std::vector<double>{arrival + 8.5});
    EXPECT_EQ(field.manager->killerShark.Get(), &shark);
    EXPECT_TRUE(field.manager->switchingScene);
    // It grew for the eight seconds of its phases and not while the bite held the round.
    EXPECT_NEAR(shark.Object().LocalScale().x, 5.0f, 0.02f);
}

TEST(SharkVibration, ABiteThatLandsBuzzesOnceWhenVibrationIsOn) {
    for (const bool setting : {true, false}) {
        SharkField field;
        auto device = std::make_unique<testing_support::FakeDevice>();
        // The reference is taken before ownership moves to the world. Moving the pointer leaves
        // the device where it is, so the reference stays valid as long as the world keeps it.
        const testing_support::FakeDevice& fake = *device;
        field.test.world.SetDevice(std::move(device));
        game::PlayerSettings::SetVibrationOn(field.test.world, setting);
        field.Spawn(2, 2);
        const double arrival = field.test.Time();
        field.test.RunUntil(arrival + 7.9);
        EXPECT_TRUE(fake.vibrations.empty()) << "nothing before the bite lands";
        field.test.RunUntil(arrival + 8.5);
        EXPECT_EQ(fake.vibrations, setting ? std::vector<int>{game::PlayerSettings::BiteVibrationMilliseconds} : std::vector<int>{});
    }
}

TEST_F(SharkTest, AGameoverHeldByAnotherBiteDelaysTheNextPhaseNotTheCurrentOne) {
    game::Shark& shark = field.Spawn(2, 2);
    const double arrival = test.Time();
    // Phase 4 began at 4.8 and runs out at 6.4 despite the flag; phase 5 then waits until 9.0 and
    // the bite lands at 9.0 + 1.6 = 10.6. TimedActions acts before routines resume, so the shark
    // sees the cleared flag in that same frame.
    field.actions->At(arrival + 5.0, [&] { field.manager->Gameover = true; });
    field.actions->At(arrival + 9.0, [&] { field.manager->Gameover = false; });
    test.RunUntil(arrival + 10.6);
    EXPECT_DOUBLE_EQ(field.TimesOf("SharkBite4", shark).at(0) - arrival, 4.8);
    EXPECT_DOUBLE_EQ(field.TimesOf("SharkBite5", shark).at(0) - arrival, 9.0);
    EXPECT_DOUBLE_EQ(field.TimesOf("Gameover", shark).at(0) - arrival, 10.6);
}

TEST_F(SharkTest, AGameoverDuringTheLastPhaseStillLetsThatSharkBite) {
    game::Shark& shark = field.Spawn(2, 2);
    const double arrival = test.Time();
    // Seven seconds falls inside phase 5, which runs from 6.4 to 8.0. The flag is checked before a
    // phase starts, and no phase is left to hold back.
    field.actions->At(arrival + 7.0, [&] { field.manager->Gameover = true; });
    test.RunUntil(arrival + 8.0);
    EXPECT_EQ(field.TimesOf("Gameover", shark).size(), 1u);
}

TEST_F(SharkTest, ATapKillRaisesTheSpreeThenReportsTheKillAndSendsTheSharkHome) {
    game::Shark& shark = field.Spawn(2, 2);
    std::vector<std::pair<float, bool>> kills;
    int spreeSeen = -1;
    field.manager->OnSharkKilled.Subscribe([&](float time, bool clicked) {
        kills.push_back({time, clicked});
        // Reading the spree inside the event shows the order: it is already 1 when the kill is
        // reported.
        spreeSeen = field.manager->hitSpree;
    });
    test.RunFor(0.8);
    shark.OnClicked();
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_NEAR(kills[0].first, 0.8f, 1e-5f);
    EXPECT_TRUE(kills[0].second);
    EXPECT_EQ(spreeSeen, 1);
    EXPECT_FALSE(shark.Object().IsActiveSelf());
    // Scale, timer and movement flags are back at their starting values as the shark leaves, so
    // the next hand-out does not inherit them.
    EXPECT_EQ(shark.Object().LocalScale(), engine::Vector3::One());
    EXPECT_EQ(shark.killTimer, 0.0f);
    EXPECT_TRUE(shark.moving);
    EXPECT_FALSE(shark.inPosition);
    EXPECT_EQ(field.TimesOf("SharkRoam", shark).size(), 2u) << "once when the pool made it, once now";
    shark.OnMissiled();
    EXPECT_EQ(kills.size(), 2u) << "a shark already out of play reports a second kill";
    EXPECT_FALSE(kills[1].second);
}

TEST_F(SharkTest, WhileGameoverHoldsSharksNeitherSwimNorGrowAndTheyResumeAfterwards) {
    game::Shark& swimmer = field.Spawn(7, -2, 1);
    game::Shark& stander = field.Spawn(2, 2, -1);
    test.RunFor(0.5);
    field.manager->Gameover = true;
    // One frame lets both routines notice the flag before their values are sampled.
    test.RunFrames(1);
    const float stoppedAt = swimmer.Object().Position().x;
    const float size = stander.Object().LocalScale().x;
    test.RunFor(2);
    EXPECT_EQ(swimmer.Object().Position().x, stoppedAt);
    EXPECT_FALSE(swimmer.moving);
    EXPECT_EQ(stander.Object().LocalScale().x, size);
    field.manager->Gameover = false;
    test.RunFrames(3);
    EXPECT_LT(swimmer.Object().Position().x, stoppedAt);
    EXPECT_GT(stander.Object().LocalScale().x, size);
}

TEST_F(SharkTest, ASharkTakenOutOfPlayBetweenItsBiteAndItsGameOverStillEndsTheRound) {
    game::Shark& shark = field.Spawn(2, 2);
    const double arrival = test.Time();
    test.RunUntil(arrival + 8.2);
    ASSERT_TRUE(field.manager->Gameover);
    // The bite landed at 8.0 and its game over is due at 8.5, so a removal at 8.2 falls between
    // them. Running on to 9.0 passes the due time and shows that it is not given again.
    shark.OnMissiled();
    EXPECT_EQ(field.manager->killerShark.Get(), &shark);
    EXPECT_TRUE(field.manager->switchingScene) << "the game over it owed was handed on at once";
    test.RunUntil(arrival + 9.0);
    EXPECT_EQ(field.TimesOf("Frozen", shark).size(), 1u) << "and only once";
}

}  // namespace

/*
 * Checks how a missile steers, picks its target, kills and explodes, by launching pooled missiles
 * in a shark field and running frames. Some tests set the target by hand to get exact angles and
 * distances; others let the missile search for itself and follow that search through the log.
 * Kills are collected from the manager's event, and explosions are counted by what is in play.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "game/attacks/missile.h"
#include "game/effects/audio_manager.h"
#include "game/effects/disable_after_delay.h"
#include "game/shark_field.h"
#include "game/effects/audio_test_support.h"

namespace {

using testing_support::SharkField;

// One frame in seconds. A missile flies 2 units a second here, so 2 * Step, about 0.033, is its
// path per frame.
constexpr float Step = 1.0f / 60;

// The round's sharks plus a missile template with its pooled explosion, which puts itself away.
class MissileTest : public ::testing::Test {
protected:
    MissileTest() {
        field.test.world.CreateObject("AudioManager").AddComponent<game::AudioManager>();
        engine::SceneObject& explosionObject = field.test.world.CreateTemplate("Explosion");
        explosion = &explosionObject.AddComponent<game::PooledBehaviour>();
        // Long enough to be seen in play right after a hit, and short enough for a test to wait
        // for its end.
        explosionObject.AddComponent<game::DisableAfterDelay>().timeToLive = 0.5f;

        engine::SceneObject& missileObject = field.test.world.CreateTemplate("Missile");
        missileObject.AddComponent<engine::SphereCollider>().radius = 0.1f;
        missileObject.GetComponent<engine::SphereCollider>()->isTrigger = true;
        missileTemplate = &missileObject.AddComponent<game::Missile>();
        missileTemplate->explosionAnimation = explosion;
        missileTemplate->explosionSound = testing_support::MakeEvent({testing_support::MakeClip("explosion", 0.4)});

        // Keeps the clicked flag of each kill in order, so the size gives the number of kills and
        // the values tell taps from missiles.
        field.manager->OnSharkKilled.Subscribe([this](float, bool clicked) { kills.push_back(clicked); }, "test");
    }

    // A shark standing where it is put; it stays there for the few seconds of a test.
    game::Shark& StandingShark(float x, float y) { return field.Spawn(x, x, y); }

    // A positive angle turns the missile anticlockwise, the opposite sense to HeadingDegrees:
    // launched at 30, it reports -30.
    game::Missile& Launch(engine::Vector3 at, float degreesAboutViewAxis = 0) {
        return *missileTemplate->GetAtPosAndRot<game::Missile>(at, engine::Quaternion::FromEuler({0, 0, degreesAboutViewAxis}));
    }

    // The missile's nose angle from straight up, in degrees, clockwise positive.
    static float HeadingDegrees(const game::Missile& missile) {
        const engine::Vector3 nose = missile.Object().Up();
        // x comes before y on purpose, which measures from straight up instead of from the x axis:
        // a nose of (0, 1) gives 0 and (1, 0) gives 90.
        return std::atan2(nose.x, nose.y) * 180.0f / 3.14159265f;
    }

    // The explosion is a bare PooledBehaviour, but sharks and missiles are found as that type too,
    // so they are taken off. With one shark and one explosion in play this is 2 - 1 = 1.
    std::size_t ExplosionsInPlay() const { return field.test.world.FindAll<game::PooledBehaviour>().size() - SharksAndMissilesInPlay(); }
    std::size_t SharksAndMissilesInPlay() const {
        return field.test.world.FindAll<game::Shark>().size() + field.test.world.FindAll<game::Missile>().size();
    }

    SharkField field;
    // A reference into field, so field has to be declared first.
    testing_support::TestWorld& test = field.test;
    game::PooledBehaviour* explosion;
    game::Missile* missileTemplate;
    std::vector<bool> kills;
};

TEST_F(MissileTest, TheNoseTurnsByThreePointFivePercentOfTheRemainingAnglePerFrame) {
    game::Shark& shark = StandingShark(3, 0);
    game::Missile& missile = Launch({0, 0, 0});
    // Setting the target by hand skips the search, so the first frame already turns towards a
    // known point.
    missile.target = &shark;
    test.RunFrames(1);
    // 3.5 % of 90 degrees is 3.15.
    EXPECT_NEAR(HeadingDegrees(missile), 3.15f, 0.01f) << "towards a target at 90 degrees to the nose";
    // The position is worked out from the new heading, so the turn has to come before the move
    // within a frame.
    EXPECT_NEAR(missile.Object().Position().y, 2 * Step * std::cos(3.15f * 3.14159265f / 180), 1e-5f);
    EXPECT_NEAR(missile.Object().Position().x, 2 * Step * std::sin(3.15f * 3.14159265f / 180), 1e-5f);
}

TEST_F(MissileTest, WithItsTargetStraightAheadItFliesStraight) {
    game::Shark& shark = StandingShark(0, 4);
    game::Missile& missile = Launch({0, 0, 0});
    missile.target = &shark;
    test.RunFrames(30);
    EXPECT_NEAR(HeadingDegrees(missile), 0, 1e-4f);
    // 30 frames at 2 units a second is half a second, or 1 unit.
    EXPECT_NEAR(missile.Object().Position().y, 1.0f, 1e-4f);
    EXPECT_NEAR(missile.Object().Position().x, 0, 1e-5f);
}

TEST_F(MissileTest, ItPicksOneOfTheSharksInPlayAndKeepsItUntilThatSharkLeavesPlay) {
    game::Shark& left = StandingShark(-2, 3);
    game::Shark& right = StandingShark(2, 3);
    // Far enough below the sharks that the few frames of this test, less than half a unit of
    // flight, cannot bring it to either one.
    game::Missile& missile = Launch({0, -4, 0});
    test.RunFrames(1);
    EXPECT_EQ(test.GetLog().Count("2"), 1u) << "the count of sharks in play is logged";
    game::Shark* first = missile.target.Get();
    // Either shark is a valid choice, so the rest of the test works from whichever was picked.
    ASSERT_TRUE(first == &left || first == &right);
    test.RunFrames(10);
    EXPECT_EQ(missile.target.Get(), first);
    EXPECT_EQ(test.GetLog().Count("2"), 1u) << "no search while the target is in play";

    // Killed by someone else: dropped on the next frame, which does not turn.
    first->OnClicked();
    const engine::Quaternion before = missile.Object().Rotation();
    test.RunFrames(1);
    // The other shark is taken in the same frame that drops the dead one; turning towards it has
    // to wait, as the unchanged rotation shows.
    EXPECT_EQ(missile.target.Get(), first == &left ? &right : &left);
    EXPECT_EQ(missile.Object().Rotation(), before);
}

TEST_F(MissileTest, ItKillsASharkThatIsNotItsTargetAndExplodesThere) {
    game::Shark& target = StandingShark(0, 5);
    // Its lower edge is at about y 1. The missile's tip, 0.1 ahead of its centre, gets there after
    // 0.9 units of flight, which is 0.45 s.
    game::Shark& inTheWay = StandingShark(0, 1.5f);
    game::Missile& missile = Launch({0, 0, 0});
    missile.target = &target;
    test.Audio().Clear();
    // It touches the shark in its way after about 0.45 s.
    test.RunFor(0.6);

    EXPECT_FALSE(inTheWay.Object().IsActiveInHierarchy());
    EXPECT_TRUE(target.Object().IsActiveInHierarchy());
    EXPECT_FALSE(missile.Object().IsActiveInHierarchy()) << "back in its pool";
    EXPECT_EQ(kills, (std::vector<bool>{false})) << "a missile kill is reported with clicked false";
    // A missile kill raises the spree by one although it is not reported as clicked.
    EXPECT_EQ(field.manager->hitSpree, 1);
    EXPECT_TRUE(test.GetLog().Contains(inTheWay.Object().Name()));
    // The hit was about 0.15 s ago and the explosion lasts 0.5 s, so it must still be in play
    // here.
    ASSERT_EQ(ExplosionsInPlay(), 1u);
    // Looks through all the plays, because the kill may have sounds of its own besides the
    // explosion.
    bool explosionSounded = false;
    for (const auto& played : test.Audio().Plays()) explosionSounded |= played.clip == "explosion";
    EXPECT_TRUE(explosionSounded);

    // The explosion's own timer returns it to its pool.
    test.RunFor(0.5);
    // By now about 0.65 s have passed since the hit, beyond the 0.5 s the explosion lives.
    EXPECT_EQ(ExplosionsInPlay(), 0u);
}

TEST_F(MissileTest, AnythingButASharkIsFlownThrough) {
    engine::SceneObject& rock = test.world.CreateObject("Rock");
    rock.SetPosition({0, 0.5f, 0});
    rock.AddComponent<engine::BoxCollider>();
    // Starts below the rock with no shark in play, so nothing turns it and its path leads straight
    // through.
    game::Missile& missile = Launch({0, -1, 0});
    test.RunFor(1.5);
    EXPECT_TRUE(missile.Object().IsActiveInHierarchy());
    // The name is logged once for the whole passage, not once per frame of contact.
    EXPECT_EQ(test.GetLog().Count("Rock"), 1u);
    // 1.5 s at 2 units a second is 3 units, from y -1 to about 2, so it was neither stopped nor
    // slowed.
    EXPECT_GT(missile.Object().Position().y, 1.9f);
}

TEST_F(MissileTest, WithNoSharkInPlayItKeepsItsHeadingAndSpeedAndLooksEveryFrame) {
    game::Missile& missile = Launch({0, 0, 0}, 30);
    test.RunFrames(12);
    // One search per frame, each finding 0 sharks, so 12 frames give 12 entries.
    EXPECT_EQ(test.GetLog().Count("0"), 12u);
    EXPECT_NEAR(HeadingDegrees(missile), -30, 1e-3f);
    // 12 frames cover 12 * 2 / 60 = 0.4 units, measured as a straight line because the heading
    // does not change.
    EXPECT_NEAR(engine::Vector3::Distance(missile.Object().Position(), {0, 0, 0}), 12 * 2 * Step, 1e-4f);

    // A shark that comes into play later is found.
    game::Shark& shark = StandingShark(3, 3);
    test.RunFrames(1);
    EXPECT_EQ(missile.target.Get(), &shark);
}

// The steering has a stable circling orbit about 0.6 units from a target's centre; a missile that
// can touch the shark from farther away than that always reaches it, whichever way it starts.
TEST_F(MissileTest, AMissileReachesAStandingSharkFromAnyStartingHeading) {
    StandingShark(0, 0);
    for (int heading = 0; heading < 360; heading += 30) {
        game::Missile& missile = Launch({1.5f, -1.5f, 0}, static_cast<float>(heading));
        // Stops as soon as the missile is put away, or after 300 frames, which is 5 s or 10 units
        // of flight from a start about 2.1 units away.
        for (int frame = 0; frame < 300 && missile.Object().IsActiveInHierarchy(); ++frame) test.RunFrames(1);
        EXPECT_FALSE(missile.Object().IsActiveInHierarchy()) << "starting at " << heading << " degrees";
        // Each hit removes the shark, so the next heading needs a new one. After a miss the old
        // one still stands and no second is added.
        if (test.world.FindAll<game::Shark>().empty()) StandingShark(0, 0);
    }
}

}  // namespace

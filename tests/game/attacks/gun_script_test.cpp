#include <gtest/gtest.h>

#include "game/attacks/gun_fixture.h"

namespace {

using testing_support::GunRound;

// Taps on empty water until the gun has no shots left; returns how many it took.
int TapUntilEmpty(GunRound& round, game::GunScript& gun) {
    int taps = 0;
    while (gun.shots > 0 && taps < 100) {
        round.TapEmptyWater();
        ++taps;
    }
    return taps;
}

TEST(GunScript, ShotsPerHandOutWithAndWithoutTheCard) {
    struct Case {
        GunRound::Card card;
        int firstHandOut;
        int laterHandOut;
    };
    // The pool enables a new object once as it makes it and again as it hands it out, and the
    // card's shots are added at every enabling.
    for (const Case& row : {Case{GunRound::Card::None, 10, 10}, Case{GunRound::Card::Dealt, 10, 10},
                            Case{GunRound::Card::Picked, 20, 15}}) {
        GunRound round(row.card);
        // Two objects, so that the third hand-out brings the first object back.
        round.gunTemplate->initialPoolSize = 2;
        std::vector<game::GunScript*> handedOut;
        std::vector<int> shotsAtHandOut;
        for (int handOut = 0; handOut < 3; ++handOut) {
            game::GunScript& gun = round.HandOut();
            handedOut.push_back(&gun);
            shotsAtHandOut.push_back(gun.shots);
            EXPECT_EQ(TapUntilEmpty(round, gun), shotsAtHandOut.back());
            round.test.RunFor(0.25);
            ASSERT_FALSE(gun.Object().IsActiveInHierarchy());
        }
        ASSERT_EQ(handedOut[2], handedOut[0]);
        EXPECT_EQ(shotsAtHandOut, (std::vector<int>{row.firstHandOut, row.firstHandOut, row.laterHandOut}));
    }
}

TEST(GunScript, TheLastShotPutsTheGunAwayAFifthOfASecondLaterAndTapsMeanwhileStillFire) {
    GunRound round;
    game::GunScript& gun = round.HandOut();
    ASSERT_TRUE(round.GunActive());
    EXPECT_FALSE(round.punch->IsEnabled()) << "the tap attack is off while the gun is out";
    TapUntilEmpty(round, gun);
    const double lastShot = round.test.Time();
    EXPECT_EQ(gun.shots, 0);

    round.Manager().hitSpree = 7;
    round.TapEmptyWater();
    EXPECT_EQ(round.Manager().hitSpree, 0) << "a shot after the last one still fires";
    EXPECT_EQ(gun.shots, -1);

    round.test.RunUntil(lastShot + 0.2 - 1.0 / 60);
    EXPECT_TRUE(gun.Object().IsActiveInHierarchy());
    round.test.RunFrames(1);
    EXPECT_FALSE(gun.Object().IsActiveInHierarchy());
    EXPECT_FALSE(round.GunActive());
    EXPECT_EQ(gun.shots, 10);
    EXPECT_TRUE(round.punch->IsEnabled());
}

TEST(GunScript, TheTapThatTakesUpAReusedGunIsNotAShot) {
    GunRound round;
    round.gunTemplate->initialPoolSize = 1;
    game::GunScript& gun = round.HandOut();
    TapUntilEmpty(round, gun);
    round.test.RunFor(0.25);
    ASSERT_FALSE(gun.Object().IsActiveInHierarchy());

    round.Manager().hitSpree = 21;
    round.offer->GunActivatible();
    round.test.RunFrames(1);
    round.TapAt(round.button->Object().Position());
    ASSERT_TRUE(gun.Object().IsActiveInHierarchy());
    EXPECT_EQ(gun.shots, 10);
    EXPECT_EQ(round.Manager().hitSpree, 21) << "the press on the button is a hit, not a shot at nothing";
}

TEST(GunScript, TheGunHangsAtThePointerAndTiltsWithItsMovement) {
    GunRound round;
    game::GunScript& gun = round.HandOut();
    engine::World& world = round.test.world;
    world.Input().MoveTo(540, 960);
    // The first frame measures its speed from the origin, where a new object stands, so the gun
    // starts with a jerk of its tilt; it swings back by 1 % a frame.
    round.test.RunFor(10);
    const engine::Vector3 centre = world.MainCamera()->ScreenToWorldPoint({540, 960, 0});
    EXPECT_NEAR(gun.Object().Position().x, centre.x, 1e-5f);
    EXPECT_NEAR(gun.Object().Position().y, centre.y, 1e-5f);
    EXPECT_FLOAT_EQ(gun.Object().Position().z, -8);

    // The tilt in degrees about the view axis, clockwise negative.
    auto tilt = [&] {
        const float z = gun.Object().EulerAngles().z;
        return z > 180 ? z - 360 : z;
    };
    EXPECT_NEAR(tilt(), 0, 0.5f) << "upright at rest";

    world.Input().MoveTo(570, 960);
    round.test.RunFrames(1);
    EXPECT_GT(gun.deltaSpeed, 0);
    EXPECT_LT(tilt(), -1) << "a movement to the right tilts it clockwise";

    round.test.RunFor(6);
    EXPECT_NEAR(tilt(), 0, 0.5f) << "and it eases back once the pointer stops";

    world.Input().MoveTo(540, 960);
    round.test.RunFrames(1);
    EXPECT_LT(gun.deltaSpeed, 0);
    EXPECT_GT(tilt(), 1) << "one to the left anticlockwise";

    round.test.RunFor(6);
    // Right and down at once counts as negative, so it too tilts the gun anticlockwise.
    world.Input().MoveTo(560, 940);
    round.test.RunFrames(1);
    EXPECT_LT(gun.deltaSpeed, 0);
    EXPECT_GT(tilt(), 1);
}

}  // namespace

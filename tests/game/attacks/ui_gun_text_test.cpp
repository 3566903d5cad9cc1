#include <gtest/gtest.h>

#include "game/attacks/gun_fixture.h"

namespace {

using testing_support::GunRound;

bool Offered(const GunRound& round) {
    const bool shown = round.button->Object().IsActiveSelf() && round.label->text == "Press To\nActivate GUN!";
    EXPECT_EQ(round.offer->IsOffered(), shown);
    return shown;
}

TEST(UIGunText, TheOfferIsDecidedAtEachKillBySpreeAndCooldown) {
    struct Case {
        int spreeAtKill;
        int framesSinceSceneStart;
        bool offered;
    };
    // The cooldown counts from the offer's first frame, the first frame of the scene.
    for (const Case& row : {Case{20, 1200, true}, Case{19, 1200, false}, Case{20, 1199, false}, Case{35, 3000, true}}) {
        GunRound round;
        round.test.RunFrames(row.framesSinceSceneStart - 2);
        EXPECT_FLOAT_EQ(round.offer->coolDownTimer, row.framesSinceSceneStart / 60.0f);
        round.Manager().hitSpree = row.spreeAtKill;
        round.Manager().SharkKilled(0.5f, true);
        EXPECT_EQ(Offered(round), row.offered) << row.spreeAtKill << " at frame " << row.framesSinceSceneStart;
    }
}

TEST(UIGunText, ACooldownOfExactlyTwentySecondsIsEnough) {
    GunRound round;
    round.test.RunFrames(1198);
    EXPECT_EQ(round.offer->coolDownTimer, 20.0f) << "summed frame by frame to exactly 20";
    round.Manager().hitSpree = 20;
    round.Manager().SharkKilled(0.5f, true);
    EXPECT_TRUE(Offered(round));
    EXPECT_FALSE(round.test.triggers.TimesOf("Breath").empty());
}

TEST(UIGunText, TheOfferStaysUntilTheNextKillAndIsWithdrawnThere) {
    GunRound round;
    round.test.RunFor(20);
    round.Manager().hitSpree = 20;
    round.Manager().SharkKilled(0.5f, true);
    ASSERT_TRUE(Offered(round));
    round.TapEmptyWater();
    EXPECT_EQ(round.Manager().hitSpree, 0);
    EXPECT_TRUE(Offered(round)) << "a miss alone does not withdraw it";
    round.Manager().hitSpree = 1;
    round.Manager().SharkKilled(0.5f, true);
    EXPECT_FALSE(Offered(round));
    EXPECT_FALSE(round.button->Object().IsActiveSelf());
    EXPECT_EQ(round.label->text, "");
}

TEST(UIGunText, TappingTheButtonHandsOutAGunAndNoOfferComesForTwentySeconds) {
    GunRound round;
    round.test.RunFor(21);
    round.Manager().hitSpree = 24;
    round.Manager().SharkKilled(0.5f, true);
    round.test.RunFrames(1);  // The button places itself at its first frame.
    const engine::Vector3 buttonAt = round.button->Object().Position();
    const engine::Vector3 expected = round.test.world.MainCamera()->ScreenToWorldPoint({0.8f * 1080, 0.05f * 1920, 0});
    EXPECT_NEAR(buttonAt.x, expected.x, 1e-4f);
    EXPECT_NEAR(buttonAt.y, expected.y, 1e-4f);
    EXPECT_NEAR(buttonAt.z, expected.z + 10, 1e-4f);

    round.TapAt(buttonAt);
    ASSERT_NE(round.GunInPlay(), nullptr);
    EXPECT_TRUE(round.GunActive());
    EXPECT_EQ(round.Manager().hitSpree, 24) << "the tap counted as a hit for the tap attack";
    EXPECT_FALSE(Offered(round));
    EXPECT_FALSE(round.test.triggers.TimesOf("Reset").empty());

    round.test.RunFor(19.9);
    round.Manager().hitSpree = 40;
    round.Manager().SharkKilled(0.5f, true);
    EXPECT_FALSE(Offered(round)) << "cooling down after the hand-out";
    round.test.RunFor(0.2);
    round.Manager().SharkKilled(0.5f, true);
    EXPECT_TRUE(Offered(round));
}

// The frame that shows the button, or a gun just taken, must already show it in its place: an
// object that is drawn where it was made (the screen centre) for one frame flickers there.
TEST(UIGunText, TheButtonAndAFreshGunAreInPlaceFromTheMomentTheyAppear) {
    GunRound round;
    engine::World& world = round.test.world;
    const engine::Camera& camera = *world.MainCamera();
    round.test.RunFor(21);
    round.Manager().hitSpree = 24;
    round.Manager().SharkKilled(0.5f, true);
    ASSERT_TRUE(Offered(round));
    const engine::Vector3 buttonAt = round.button->Object().Position();
    const engine::Vector3 corner = camera.ScreenToWorldPoint({0.8f * 1080, 0.05f * 1920, 0});
    EXPECT_NEAR(buttonAt.x, corner.x, 1e-4f) << "placed as it is shown, not at its first frame";
    EXPECT_NEAR(buttonAt.y, corner.y, 1e-4f);
    EXPECT_NEAR(buttonAt.z, corner.z + 10, 1e-4f);

    // Taken by a tap on the button: in the frame of that tap the gun already hangs at the pointer.
    round.TapAt(buttonAt);
    game::GunScript* gun = round.GunInPlay();
    ASSERT_NE(gun, nullptr);
    const engine::Vector3 pointer = camera.ScreenToWorldPoint({world.Input().Position().x, world.Input().Position().y, 0});
    EXPECT_NEAR(gun->Object().Position().x, pointer.x, 1e-4f);
    EXPECT_NEAR(gun->Object().Position().y, pointer.y, 1e-4f);

    // A gun handed out again after it was put away appears at the pointer too, not where it left.
    for (int shot = 0; shot < 10; ++shot) round.TapAt({1, 2, 0});
    round.test.RunFor(0.3);
    ASSERT_EQ(round.GunInPlay(), nullptr);
    world.Input().MoveTo(200, 1500);
    round.test.RunFrames(1);
    game::GunScript& again = round.HandOut();
    const engine::Vector3 moved = camera.ScreenToWorldPoint({200, 1500, 0});
    EXPECT_NEAR(again.Object().Position().x, moved.x, 1e-4f) << "in place as it is handed out";
    EXPECT_NEAR(again.Object().Position().y, moved.y, 1e-4f);
    EXPECT_FLOAT_EQ(again.Object().Position().z, game::GunScript::HeldDepth);
}

}  // namespace

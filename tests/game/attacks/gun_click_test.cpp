/*
 * Checks what a shot from the gun does to sharks, the hit spree, sound and vibration. Each test
 * builds a GunRound, whose constructor has already started the round, then takes a gun with
 * HandOut and taps at a world point. Taps go to the gun from then on, so the results can be set
 * against those of the bare tap attack.
 */
#include <gtest/gtest.h>

#include "game/attacks/gun_fixture.h"
#include "game/menus/player_settings.h"
#include "support/fake_device.h"

namespace {

using testing_support::GunRound;

TEST(GunClick, AGunKillRaisesTheSpreeByThreeOrByThreePlusTheCardsCombo) {
    struct Case {
        // A dealt card that was not picked must act like no card at all. Picking it adds 2 to the
        // usual 3, so a spree of 4 becomes 9 instead of 7.
        GunRound::Card card;
        int rise;
    };
    // The gun object is made after the round started; it still learns of the picked card.
    for (const Case& row : {Case{GunRound::Card::None, 3}, Case{GunRound::Card::Dealt, 3}, Case{GunRound::Card::Picked, 5}}) {
        GunRound round(row.card);
        game::GunScript& gun = round.HandOut();
        EXPECT_EQ(gun.Object().GetComponent<game::GunClick>()->gunBonus, row.card == GunRound::Card::Picked);
        // Equal first and second arguments leave the shark standing at x 1, y 2, so the tap below
        // finds it where it was put.
        game::Shark& shark = round.field.Spawn(1, 1, 2);
        round.Manager().hitSpree = 4;
        round.TapAt(shark.Object().Position());
        EXPECT_FALSE(shark.Object().IsActiveInHierarchy());
        EXPECT_EQ(round.Manager().hitSpree, 4 + row.rise);
    }
}

TEST(GunClick, AShotThatTouchesNothingResetsTheSpreeAndEveryShotSounds) {
    GunRound round;
    round.HandOut();
    round.Manager().hitSpree = 9;
    // Drops whatever sounded up to the hand-out, so the count below belongs to this one shot.
    round.test.Audio().Clear();
    round.TapEmptyWater();
    EXPECT_EQ(round.Manager().hitSpree, 0);
    ASSERT_EQ(round.test.Audio().Plays().size(), 1u) << "the gunshot, and no punch";
    EXPECT_EQ(round.test.Audio().Plays().front().clip, "gunshot");
}

TEST(GunClick, EveryShotVibratesOnlyWithVibrationOnAndOnADeviceThatCan) {
    struct Case {
        bool canVibrate;
        bool setting;
        std::size_t vibrations;
    };
    for (const Case& row : {Case{true, true, 2}, Case{true, false, 0}, Case{false, true, 0}}) {
        SCOPED_TRACE(std::to_string(row.canVibrate) + " " + std::to_string(row.setting));
        GunRound round;
        auto device = std::make_unique<testing_support::FakeDevice>(row.canVibrate);
        // Taken before the move: ownership passes to the world, but the device stays at the same
        // address, so the reference holds while the round lives.
        const testing_support::FakeDevice& fake = *device;
        round.test.world.SetDevice(std::move(device));
        game::PlayerSettings::SetVibrationOn(round.test.world, row.setting);
        round.HandOut();
        round.test.RunFrames(1);
        round.TapEmptyWater();
        // The second of two shots. One misses and one kills, which is why the working case expects
        // 2 vibrations: both outcomes vibrate.
        round.TapAt(round.field.Spawn(1, 1, 2).Object().Position());
        EXPECT_EQ(fake.vibrations.size(), row.vibrations);
        for (int length : fake.vibrations) EXPECT_EQ(length, game::PlayerSettings::ShotVibrationMilliseconds);
    }
}

TEST(GunClick, TheShotReachesTwiceAsFarAsTheBareTap) {
    GunRound round;
    round.HandOut();
    // The shark's box reaches 1 unit to each side of its centre.
    game::Shark& near = round.field.Spawn(0, 0, 2);
    // The bare tap reaches 0.1 and the gun 0.2, so the limit lies at 1 + 0.2 = 1.2. Tapping at the
    // shark's own height makes the distance purely horizontal.
    round.TapAt({1.19f, 2, 0});
    EXPECT_FALSE(near.Object().IsActiveInHierarchy());
    // The first shark is already gone, so this one stands alone in the same place and 1.21 is just
    // too far.
    game::Shark& far = round.field.Spawn(0, 0, 2);
    round.TapAt({1.21f, 2, 0});
    EXPECT_TRUE(far.Object().IsActiveInHierarchy());
}

TEST(GunClick, WhileFrozenTheGunFollowsAndUsesShotsButFiresNothing) {
    GunRound round;
    game::GunScript& gun = round.HandOut();
    game::Shark& shark = round.field.Spawn(1, 1, 2);
    round.Manager().Frozen = true;
    round.Manager().hitSpree = 6;
    round.test.Audio().Clear();
    round.TapAt(shark.Object().Position());
    EXPECT_TRUE(shark.Object().IsActiveInHierarchy());
    EXPECT_EQ(round.Manager().hitSpree, 6);
    EXPECT_TRUE(round.test.Audio().Plays().empty());
    // One of the 10 shots is used up even though nothing was fired.
    EXPECT_EQ(gun.shots, 9);
    EXPECT_NEAR(gun.Object().Position().x, shark.Object().Position().x, 1e-4f);
}

}  // namespace

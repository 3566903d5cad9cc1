#include <gtest/gtest.h>

#include <cmath>

#include "engine/rendering/camera.h"
#include "engine/rendering/post_processing_volume.h"
#include "engine/storage/preferences.h"
#include "game/cards/better_glock_card.h"
#include "game/cards/click_hitbox_card.h"
#include "game/cards/drunk_card.h"
#include "game/cards/experience_card.h"
#include "game/cards/missile_card.h"
#include "game/cards/more_camera_card.h"
#include "game/cards/slower_sharks_card.h"
#include "game/cards/unlock_pump_card.h"
#include "game/flow/game_manager.h"
#include "game/menus/player_settings.h"
#include "support/test_world.h"

namespace {

TEST(CardKinds, TheNumberCardsStartWithTheirDefaults) {
    EXPECT_EQ(game::BetterGlockCard{}.AdditionalShots, 5);
    EXPECT_EQ(game::BetterGlockCard{}.AdditionalCombo, 2);
    EXPECT_FLOAT_EQ(game::ClickHitboxCard{}.ClickRadiusMultiplier, 2.0f);
    EXPECT_FLOAT_EQ(game::ExperienceCard{}.ExpMult, 2.0f);
    EXPECT_FLOAT_EQ(game::MissileCard{}.MissileSpawnPercent, 0.1f);
    EXPECT_EQ(game::MissileCard{}.MissileAmount, 2);
    EXPECT_EQ(game::MoreCameraCard{}.AdditionalCameraFlashes, 3);
    EXPECT_FLOAT_EQ(game::SlowerSharksCard{}.SlowMultiplier, 0.7f);
    EXPECT_FALSE(game::BetterGlockCard{}.IsActive);
}

TEST(CardKinds, PickingThePumpCardStoresTheUnlockAtOnce) {
    testing_support::TestWorld test;
    game::UnlockPumpCard& card = test.world.CreateObject("UnlockPumpCard").AddComponent<game::UnlockPumpCard>();
    test.RunFrames(1);
    EXPECT_EQ(test.world.Prefs().GetInt("UnlockedPump"), 0);
    // Selecting through a CardOption reference shows that a call on the base type reaches the pump
    // card's own unlock.
    game::CardOption& asCard = card;
    asCard.SelectCard();
    EXPECT_EQ(test.world.Prefs().GetInt("UnlockedPump"), 1);
}

class DrunkCardTest : public ::testing::Test {
protected:
    DrunkCardTest() {
        manager = &test.world.CreateObject("GameManager").AddComponent<game::GameManager>();
        camera = &test.AddMainCamera();
        volume = &test.world.CreateObject("Volume").AddComponent<engine::PostProcessingVolume>();
        card = &test.world.CreateObject("DrunkCard").AddComponent<game::DrunkCard>();
        test.RunFrames(1);
    }

    testing_support::TestWorld test;
    game::GameManager* manager;
    engine::Camera* camera;
    engine::PostProcessingVolume* volume;
    game::DrunkCard* card;
};

TEST_F(DrunkCardTest, NothingHappensUntilTheCardIsPicked) {
    test.RunFor(2);
    EXPECT_FLOAT_EQ(volume->chromaticAberration.intensity, 0);
    EXPECT_EQ(camera->Object().Position(), (engine::Vector3{0, 0, -10}));
}

TEST_F(DrunkCardTest, TheFringesGrowToFullOverASecondAndStay) {
    card->IsActive = true;
    test.RunFrames(1);
    EXPECT_FLOAT_EQ(volume->chromaticAberration.intensity, 0) << "the frame that sees the pick only waits";
    test.RunFrames(1);
    EXPECT_NEAR(volume->chromaticAberration.intensity, 1.0f / 60, 1e-6f);
    // Half a second is 30 frames, which with the one before makes 31/60. The next 0.6 s adds 36
    // more, which would come to 67/60, so the value has to stop at 1.
    test.RunFor(0.5);
    EXPECT_NEAR(volume->chromaticAberration.intensity, 31.0f / 60, 1e-4f);
    test.RunFor(0.6);
    EXPECT_FLOAT_EQ(volume->chromaticAberration.intensity, 1);
    test.RunFor(3);
    EXPECT_FLOAT_EQ(volume->chromaticAberration.intensity, 1);
}

TEST_F(DrunkCardTest, TheCameraJittersAroundItsRestingPlaceUntilTheFirstFreeze) {
    const engine::Vector3 rest = camera->Object().Position();
    card->IsActive = true;
    int moves = 0;
    engine::Vector3 previous = rest;
    for (int frame = 0; frame < 60; ++frame) {
        test.RunFrames(1);
        const engine::Vector3 now = camera->Object().Position();
        // Measured from the resting place and not from the previous frame, so offsets that piled
        // up and let the camera drift away would fail. The small addition allows for float
        // rounding.
        EXPECT_LE(std::abs(now.x - rest.x), 0.1f + 1e-6f);
        EXPECT_LE(std::abs(now.y - rest.y), 0.1f + 1e-6f);
        EXPECT_FLOAT_EQ(now.z, rest.z);
        if (!(now == previous)) ++moves;
        previous = now;
    }
    // One move in three frames gives about 20 in 60; the limits leave room around that.
    EXPECT_GE(moves, 15) << "about every third frame";
    EXPECT_LE(moves, 21);

    manager->Frozen = true;
    // Four frames are longer than the usual gap of about three between moves, so the jitter meets
    // the freeze before it is lifted. The camera is then compared with where it stopped, not with
    // its resting place.
    test.RunFrames(4);
    const engine::Vector3 frozenAt = camera->Object().Position();
    manager->Frozen = false;
    test.RunFor(1);
    EXPECT_EQ(camera->Object().Position(), frozenAt) << "the jitter does not resume after a revive";
}

TEST_F(DrunkCardTest, UnderReducedMotionOnlyTheStillFringesShowAndTheRandomSequenceIsTheSame) {
    testing_support::TestWorld moving;
    moving.world.CreateObject("GameManager").AddComponent<game::GameManager>();
    moving.AddMainCamera();
    moving.world.CreateObject("Volume").AddComponent<engine::PostProcessingVolume>();
    game::DrunkCard& movingCard = moving.world.CreateObject("DrunkCard").AddComponent<game::DrunkCard>();
    moving.RunFrames(1);

    game::PlayerSettings::SetReducedMotion(test.world, true);
    card->IsActive = true;
    movingCard.IsActive = true;
    for (int frame = 0; frame < 90; ++frame) {
        test.RunFrames(1);
        moving.RunFrames(1);
        EXPECT_EQ(camera->Object().Position(), (engine::Vector3{0, 0, -10})) << "frame " << frame;
    }
    // The card a player picked shows: the colour fringes grow in as they do with motion.
    EXPECT_FLOAT_EQ(volume->chromaticAberration.intensity, 1);
    EXPECT_FALSE(moving.world.MainCamera()->Object().Position() == (engine::Vector3{0, 0, -10}));
    EXPECT_TRUE(test.world.GetRandom().GetState() == moving.world.GetRandom().GetState());
}

TEST_F(DrunkCardTest, WithoutAVolumeTheCameraStillJitters) {
    // The volume was active during the fixture's frame and is switched off after it, so the
    // warning shows that the card looks for a volume later than that.
    volume->Object().SetActive(false);
    card->IsActive = true;
    test.RunFor(0.5);
    EXPECT_TRUE(test.GetLog().Contains("The drunk card found no post-processing volume"));
    EXPECT_FALSE(camera->Object().Position() == (engine::Vector3{0, 0, -10}));
}

}  // namespace

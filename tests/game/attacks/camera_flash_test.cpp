/*
 * Checks the camera flash from the tap to its effects on sharks, spawner, sound, label and panel.
 * CameraFlashRound builds the objects, runs one frame, keeps the label's text and then starts the
 * round, so tests can compare the state before and after the start. A click hides the sharks, uses
 * up one flash and deactivates the spawner's object for three seconds. Most of this is visible as
 * soon as OnClicked returns; the spawner's return and the panel's fade need frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_group.h"
#include "game/attacks/camera_flash.h"
#include "game/attacks/click_script.h"
#include "game/attacks/screen_flash_camera.h"
#include "game/attacks/ui_camera_text.h"
#include "game/cards/more_camera_card.h"
#include "game/effects/audio_manager.h"
#include "game/effects/audio_test_support.h"
#include "game/menus/player_settings.h"
#include "game/shark_field.h"
#include "game/sharks/shark_spawner.h"

namespace {

// A round with the spawner, the flash button with its first child, the flash panel and the label;
// optionally a camera card. Kills are recorded.
class CameraFlashRound {
public:
    explicit CameraFlashRound(bool cameraCardPicked = false) {
        engine::World& world = test.world;
        world.CreateObject("AudioManager").AddComponent<game::AudioManager>();
        spawner = &world.CreateObject("SharkSpawner").AddComponent<game::SharkSpawner>();
        engine::SceneObject& punchObject = world.CreateObject("ClickScript");
        punchObject.AddComponent<engine::AudioSource>();
        punchObject.AddComponent<game::ClickScript>();

        engine::SceneObject& buttonObject = world.CreateObject("CameraFlash");
        // Deep enough to reach from the button's depth into the play plane, where taps are tested.
        buttonObject.AddComponent<engine::BoxCollider>().size = {1, 1, 3};
        flash = &buttonObject.AddComponent<game::CameraFlash>();
        // The clip's name is what FlashSounds counts, which keeps other sounds out of the result.
        flash->cameraFlashSFX = testing_support::MakeEvent({testing_support::MakeClip("flash", 0.5)});
        firstChild = &world.CreateObject("Icon");
        firstChild->SetParent(&buttonObject);
        // Hidden here so that a test can see the start of the round show it.
        firstChild->SetActive(false);

        engine::SceneObject& panelObject = world.CreateObject("FlashPanel");
        panel = &panelObject.AddComponent<engine::PanelGroup>();
        panel->SetAlpha(0);
        panelObject.AddComponent<game::ScreenFlashCamera>();

        engine::SceneObject& labelObject = world.CreateObject("FlashText");
        label = &labelObject.AddComponent<engine::Label>();
        // The text lacks the final x on purpose: the 3x seen before the start can then come only
        // from UICameraText.
        label->text = "Camera Flash \n3";
        labelObject.AddComponent<game::UICameraText>().cameraFlash = flash;

        // The card has to exist and be active before StartGame, which is when the number of
        // flashes rises from 3 to 6.
        if (cameraCardPicked) world.CreateObject("MoreCameraCard").AddComponent<game::MoreCameraCard>().IsActive = true;
        // The handler keeps this, so a round must stay where it was constructed and not be copied
        // or moved.
        field.manager->OnSharkKilled.Subscribe([this](float, bool) { ++kills; }, "test");
        test.RunFrames(1);
        textBeforeStart = label->text;
        field.manager->StartGame();
        // The spawner would add sharks of its own; the tests place theirs.
        spawner->templates.clear();
    }

    // The pause works by deactivating the spawner's object, so its active flag tells whether the
    // pause is running.
    bool SpawnerActive() const { return spawner->Object().IsActiveSelf(); }
    int FlashSounds() const {
        int count = 0;
        for (const auto& played : test.Audio().Plays()) count += played.clip == "flash";
        return count;
    }

    testing_support::SharkField field;
    // Refers into field and so has to be declared after it, because members are initialised in
    // order of declaration.
    testing_support::TestWorld& test = field.test;
    game::SharkSpawner* spawner;
    game::CameraFlash* flash;
    engine::SceneObject* firstChild;
    engine::PanelGroup* panel;
    engine::Label* label;
    std::string textBeforeStart;
    int kills = 0;
};

TEST(CameraFlash, AFlashClearsTheSharksWithoutKillingThemAndPausesTheSpawnerForThreeSeconds) {
    CameraFlashRound round;
    EXPECT_TRUE(round.firstChild->IsActiveSelf()) << "shown at the round's start";
    game::Shark& a = round.field.Spawn(-1, -1, 1);
    game::Shark& b = round.field.Spawn(2, 2, -2);
    // A spree above zero lets the test notice both a reset and an increase.
    round.field.manager->hitSpree = 4;
    round.flash->OnClicked();
    const double flashedAt = round.test.Time();

    EXPECT_FALSE(a.Object().IsActiveInHierarchy());
    EXPECT_FALSE(b.Object().IsActiveInHierarchy());
    EXPECT_EQ(round.kills, 0);
    EXPECT_EQ(round.field.manager->hitSpree, 4);
    EXPECT_EQ(round.flash->cameraFlashes, 2);
    EXPECT_EQ(round.label->text, "Camera Flash \n2x");
    EXPECT_EQ(round.FlashSounds(), 1);
    EXPECT_FALSE(round.SpawnerActive());
    // Stops one frame short of three seconds, so that the single frame below crosses the limit.
    round.test.RunUntil(flashedAt + 3 - 1.0 / 60);
    EXPECT_FALSE(round.SpawnerActive());
    round.test.RunFrames(1);
    EXPECT_TRUE(round.SpawnerActive());
}

TEST(CameraFlash, TwoFlashesTwoSecondsApartReenableTheSpawnerThreeSecondsAfterTheFirst) {
    CameraFlashRound round;
    const double first = round.test.Time();
    round.flash->OnClicked();
    round.test.RunUntil(first + 2);
    round.flash->OnClicked();
    round.test.RunUntil(first + 3 - 1.0 / 60);
    EXPECT_FALSE(round.SpawnerActive());
    round.test.RunFrames(1);
    EXPECT_TRUE(round.SpawnerActive()) << "the first pause ends it, only 1 s after the second flash";
    // A pause counted from the second flash would end at 5 s; going on to 6 s shows that its end
    // does not disturb the spawner.
    round.test.RunUntil(first + 6);
    EXPECT_TRUE(round.SpawnerActive());
    EXPECT_EQ(round.label->text, "Camera Flash \n1x");
}

TEST(CameraFlash, WithNoFlashesLeftTheButtonDoesNothing) {
    CameraFlashRound round;
    // Written directly, without telling the label, which therefore still reads 3x at the end: a
    // refused click does not refresh it.
    round.flash->cameraFlashes = 0;
    game::Shark& shark = round.field.Spawn(1, 1);
    round.flash->OnClicked();
    EXPECT_TRUE(shark.Object().IsActiveInHierarchy());
    EXPECT_TRUE(round.SpawnerActive());
    EXPECT_EQ(round.FlashSounds(), 0);
    EXPECT_EQ(round.flash->cameraFlashes, 0);
    EXPECT_EQ(round.label->text, "Camera Flash \n3x");
}

// The label names the flashes the round really has, in one format, from its first frame on.
TEST(CameraFlash, TheLabelNamesTheTrueCountFromTheStartWithOrWithoutTheCameraCard) {
    // With the card the label goes from 3x before the start to 6x at the start and 5x after one
    // flash, so it must be refreshed at both moments.
    struct Case {
        bool cameraCard;
        int flashes;
        const char* beforeStart;
        const char* atStart;
        const char* afterOneFlash;
    };
    for (const Case& c : {Case{false, 3, "Camera Flash \n3x", "Camera Flash \n3x", "Camera Flash \n2x"},
                          Case{true, 6, "Camera Flash \n3x", "Camera Flash \n6x", "Camera Flash \n5x"}}) {
        SCOPED_TRACE(c.cameraCard ? "with the camera card" : "without it");
        CameraFlashRound round(c.cameraCard);
        EXPECT_EQ(round.flash->cameraFlashes, c.flashes);
        EXPECT_EQ(round.textBeforeStart, c.beforeStart);
        EXPECT_EQ(round.label->text, c.atStart);
        round.flash->OnClicked();
        EXPECT_EQ(round.label->text, c.afterOneFlash);
    }
}

TEST(CameraFlash, ATapOnTheButtonFlashes) {
    CameraFlashRound round;
    const engine::Vector3 at = round.flash->Object().Position();
    // The button stands at 90% of the width and 15% of the height, which is pixel (972, 288) on a
    // 1080 × 1920 screen, and 9 units further along z than the point converted with depth 0.
    const engine::Vector3 expected = round.test.world.MainCamera()->ScreenToWorldPoint({0.9f * 1080, 0.15f * 1920, 0});
    EXPECT_NEAR(at.x, expected.x, 1e-4f);
    EXPECT_NEAR(at.y, expected.y, 1e-4f);
    EXPECT_NEAR(at.z, expected.z + 9, 1e-4f);
    // The tap is aimed at z = 0 and not at the button's own depth, so it hits only if the collider
    // reaches that plane.
    round.test.TapWorld({at.x, at.y, 0});
    round.test.RunFrames(1);
    EXPECT_EQ(round.flash->cameraFlashes, 2);
}

TEST(ScreenFlashCamera, ThePanelFadesInOverAFifthOfASecondAndOutAgain) {
    CameraFlashRound round;
    round.flash->OnClicked();
    std::vector<float> alpha;
    for (int frame = 0; frame < 30; ++frame) {
        // Alpha is read before the frame runs, so index 0 is the state right after the click and
        // index n the state n frames later.
        alpha.push_back(round.panel->Alpha());
        round.test.RunFrames(1);
    }
    // The routine's first step runs at the flash: one step of 5/60 is already shown.
    EXPECT_NEAR(alpha[0], 5.0f / 60, 1e-5f);
    // Index 5 has had six steps of 5/60, which is 0.5. Twelve steps make 1, reached at index 11,
    // so index 12 is already at the top.
    EXPECT_NEAR(alpha[5], 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(alpha[12], 1.0f) << "fully visible after about 0.2 s";
    EXPECT_LT(alpha[18], 0.6f);
    // A float comparison with 0 leaves practically no tolerance, so the fade must end at exactly
    // 0; a rounding remainder from the steps would fail here.
    EXPECT_FLOAT_EQ(alpha[26], 0.0f) << "gone again about 0.2 s later";
    EXPECT_FLOAT_EQ(round.panel->Alpha(), 0.0f);
}

TEST(ScreenFlashCamera, UnderReducedMotionThePanelNeverShowsButTheFlashStillClearsTheWater) {
    CameraFlashRound round;
    // Set before the click, so the setting is in place when the flash starts.
    game::PlayerSettings::SetReducedMotion(round.test.world, true);
    game::Shark& shark = round.field.Spawn(1, 1, 1);
    round.flash->OnClicked();
    // Thirty frames are half a second, longer than the 0.4 s that a fade in and out takes, so a
    // late start of the fade would also be noticed.
    for (int frame = 0; frame < 30; ++frame) {
        EXPECT_FLOAT_EQ(round.panel->Alpha(), 0.0f) << "frame " << frame;
        round.test.RunFrames(1);
    }
    EXPECT_FALSE(shark.Object().IsActiveInHierarchy());
    EXPECT_EQ(round.FlashSounds(), 1);
}

}  // namespace

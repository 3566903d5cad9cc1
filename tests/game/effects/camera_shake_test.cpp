/*
 * Steps a sine-wave camera shake frame by frame to check how long it moves the camera, what offset
 * it gives and when the camera holds still. The fixture builds a world with one camera object and
 * runs a frame before a shake begins. The tests then start the routine, run frames and read the
 * camera's local position, where zero means rest.
 */
#include "game/effects/camera_shake.h"

#include <gtest/gtest.h>

#include "game/menus/player_settings.h"
#include "tests/support/test_world.h"

namespace {

struct CameraShakeTest : ::testing::Test {
    CameraShakeTest() {
        camera = &test.world.CreateObject("Main Camera");
        shake = &camera->AddComponent<game::CameraShake>();
        test.RunFrames(1);
    }
    void Start(engine::Vector2 amplitude, engine::Vector2 frequency, float count) {
        shake->StartRoutine("ScreenShakeSinWave", shake->ScreenShakeSinWave({{amplitude, frequency, {count, 0}}}));
    }
    bool AtRest() const { return camera->LocalPosition() == engine::Vector3(0, 0, 0); }

    testing_support::TestWorld test;
    engine::SceneObject* camera;
    game::CameraShake* shake;
};

TEST_F(CameraShakeTest, ShakesForAsManyFramesAsItsCountThenRestsAtZero) {
    struct Case {
        float count;
        int frames;
    };
    // A count of 2.5 must give three shaken frames, so a fraction counts as a whole frame. The
    // cases share one camera, so each starts from the rest the case before it left.
    for (const Case& expected : {Case{10, 10}, Case{2.5f, 3}, Case{1, 1}}) {
        SCOPED_TRACE(expected.count);
        Start({0.1f, 0.1f}, {40, -20}, expected.count);
        // Starting the routine already shows shake frame 1, so a count of 10 needs nine steps
        // here; the check after the loop sees the tenth.
        for (int frame = 1; frame < expected.frames; ++frame) {
            EXPECT_FALSE(AtRest()) << "shake frame " << frame;
            test.RunFrames(1);
        }
        EXPECT_FALSE(AtRest());
        test.RunFrames(1);
        EXPECT_TRUE(AtRest());
        // It lingers a tenth of a second before it ends.
        EXPECT_TRUE(shake->IsRoutineRunning("ScreenShakeSinWave"));
        test.RunFor(0.1);
        EXPECT_FALSE(shake->IsRoutineRunning("ScreenShakeSinWave"));
    }
}

TEST_F(CameraShakeTest, TheFirstFrameAlreadyShowsTheOffset) {
    const float frameTime = test.world.FrameTime();
    Start({0.2f, 0.3f}, {50, -30}, 10);
    // Read before a frame is run, so the routine must take its first step inside StartRoutine.
    EXPECT_FLOAT_EQ(camera->LocalPosition().x, std::sin(frameTime * 50) * 0.2f);
    EXPECT_FLOAT_EQ(camera->LocalPosition().y, std::sin(frameTime * -30) * 0.3f);
}

TEST_F(CameraShakeTest, ACountOfZeroOrAFrequencyOfZeroMovesNothing) {
    // Moved off zero first, so that rest afterwards proves a reset to zero.
    camera->SetLocalPosition({0.4f, 0.4f, 0});
    Start({0.1f, 0.1f}, {40, 40}, 0);
    EXPECT_TRUE(AtRest());

    Start({0.1f, 0.1f}, {0, 0}, 10);
    for (int frame = 0; frame < 12; ++frame) {
        EXPECT_TRUE(AtRest());
        test.RunFrames(1);
    }
}

TEST_F(CameraShakeTest, UnderReducedMotionTheCameraHoldsStillForTheWholeShake) {
    game::PlayerSettings::SetReducedMotion(test.world, true);
    Start({0.3f, 0.3f}, {40, -20}, 10);
    for (int frame = 0; frame < 12; ++frame) {
        EXPECT_TRUE(AtRest()) << "shake frame " << frame;
        test.RunFrames(1);
    }
    // The shake keeps its time: it ends when it would have.
    test.RunFor(0.1);
    EXPECT_FALSE(shake->IsRoutineRunning("ScreenShakeSinWave"));
}

}  // namespace

#pragma once

#include <string>

#include "engine/audio/audio_output.h"
#include "engine/core/world.h"
#include "engine/headless/fixed_step_driver.h"
#include "engine/headless/trigger_recorder.h"
#include "engine/rendering/camera.h"

namespace testing_support {

// A headless world for tests: a silent log, a fixed step of 1/60 s, a seeded random source, taps at
// screen or world points, and recorders for triggers and sounds.
class TestWorld {
public:
    explicit TestWorld(std::uint64_t seed = 1, double step = 1.0 / 60.0)
        : world({.seed = seed, .logEcho = engine::Log::Echo::Silent}), triggers(world), driver(world, step) {}

    engine::World world;
    engine::TriggerRecorder triggers;
    engine::FixedStepDriver driver;

    void RunFrames(std::int64_t frames) { driver.RunFrames(frames); }
    void RunUntil(double seconds) { driver.RunUntil(seconds); }
    void RunFor(double seconds) { driver.RunFor(seconds); }
    double Time() const { return world.Time(); }

    // A tap felt in the next frame, at a screen point (pixels, bottom-left origin).
    void TapScreen(float x, float y) { world.Input().QueuePress(x, y); }
    // A tap felt in the next frame at the screen point that shows this world point.
    void TapWorld(engine::Vector3 point) {
        const engine::Vector3 screen = world.MainCamera()->WorldToScreenPoint(point);
        world.Input().QueuePress(screen.x, screen.y);
    }

    // Adds the orthographic main camera at z = -10.
    engine::Camera& AddMainCamera() {
        engine::SceneObject& object = world.CreateObject("Main Camera");
        object.SetPosition({0, 0, -10});
        return object.AddComponent<engine::Camera>();
    }

    engine::RecordingAudioOutput& Audio() { return static_cast<engine::RecordingAudioOutput&>(world.Audio()); }
    engine::Log& GetLog() { return world.GetLog(); }
};

}  // namespace testing_support

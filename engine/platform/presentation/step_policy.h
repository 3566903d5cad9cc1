#pragma once

#include <cstdint>

namespace engine {
class World;
}

namespace engine::platform {

// How far the world steps for each drawn frame: the real time since the last frame, or a number of
// steps of exactly 1/60 s (scripted runs and the quick attract mode, which must show the same
// moment on every machine). A recorded round brings its own frames (Presentation's playback).
//
// The first frame, and the first after a Restart (a page that comes back from the background, a
// context given back), is one step of 1/60 s, whatever the time in between: the time away is not
// the game's. The world clamps long frames itself.
class StepPolicy {
public:
    static constexpr double fixedStepSeconds = 1.0 / 60.0;

    enum class Pace { RealTime, FixedSteps };
    struct Settings {
        Pace pace = Pace::RealTime;
        // With fixed steps: how many each drawn frame runs.
        int stepsPerFrame = 1;
    };

    explicit StepPolicy(Settings settings) : settings_(settings) {}

    // Steps the world for the frame drawn at `nowSeconds` (a steady clock).
    void Advance(World& world, double nowSeconds);
    // The next frame is one step of 1/60 s.
    void Restart() { restarted_ = true; }
    // The time up to `nowSeconds` is not the game's (spent waiting for the first frame to show):
    // the next real-time step counts from there.
    void CountFrom(double nowSeconds) { lastSeconds_ = nowSeconds; }

    const Settings& GetSettings() const { return settings_; }

private:
    Settings settings_;
    bool restarted_ = true;
    double lastSeconds_ = 0;
};

}  // namespace engine::platform

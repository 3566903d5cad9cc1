#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace engine {
class World;
}

namespace engine::platform {

// How far the world steps for each drawn frame: the real time since the last frame, a number of
// steps of exactly 1/60 s (scripted runs and the quick attract mode, which must show the same
// moment on every machine), or the frames of a recorded round.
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
        // When set, the frames of a record instead: called before each frame, it queues the
        // frame's press and answers the frame's length in clock ticks, or nothing once the record
        // is played.
        std::function<std::optional<std::int64_t>()> recordedFrames;
    };

    explicit StepPolicy(Settings settings) : settings_(std::move(settings)) {}

    // Steps the world for the frame drawn at `nowSeconds` (a steady clock). False, with the world
    // not stepped, once a record has run out.
    bool Advance(World& world, double nowSeconds);
    // The next frame is one step of 1/60 s.
    void Restart() { restarted_ = true; }
    // The time up to `nowSeconds` is not the game's (spent waiting for the first frame to show):
    // the next real-time step counts from there.
    void CountFrom(double nowSeconds) { lastSeconds_ = nowSeconds; }

    // A viewer's pause of a recorded round: the frames wait, the world is not stepped and not
    // paused (a paused world would take the record's frames and part from it).
    void SetHeld(bool held) { held_ = held; }
    bool Held() const { return held_; }

    const Settings& GetSettings() const { return settings_; }

private:
    Settings settings_;
    bool restarted_ = true;
    bool held_ = false;
    double lastSeconds_ = 0;
};

}  // namespace engine::platform

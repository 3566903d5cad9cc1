#pragma once

#include <cstdint>

namespace engine {

class World;

// Drives a world with frames of a fixed length, as tests and the autoplay tool do.
class FixedStepDriver {
public:
    explicit FixedStepDriver(World& world, double stepSeconds = 1.0 / 60.0) : world_(world), step_(stepSeconds) {}

    void RunFrames(std::int64_t frames);
    // Runs frames until the game clock has reached `seconds` (at least one frame if it already has not).
    void RunUntil(double seconds);
    void RunFor(double seconds);
    double Step() const { return step_; }

private:
    World& world_;
    double step_;
};

}  // namespace engine

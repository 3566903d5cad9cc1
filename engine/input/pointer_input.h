#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/vector3.h"

namespace engine {

// The primary pointer: a press in this frame and the pointer's screen position in pixels, origin at
// the bottom left. Platform backends (and tests) feed it; the world latches it at the start of each
// frame, one press per frame, so that two taps that arrive together are felt in two frames.
class PointerInput {
public:
    PointerInput() { queued_.reserve(16); }

    void QueuePress(float x, float y);
    void MoveTo(float x, float y);
    void BeginFrame();

    // Moves this frame's press onto the grid of recorded presses (see ReferenceUnits), so that a
    // round played back from its record sees exactly the presses it saw when it was played.
    void SnapPress(int screenWidth, int screenHeight);

    bool PressedThisFrame() const { return pressed_; }
    Vector3 Position() const { return position_; }

private:
    std::vector<Vector3> queued_;
    std::size_t nextQueued_ = 0;
    bool pressed_ = false;
    Vector3 position_;
    Vector3 lastMove_;
    bool moved_ = false;
};

}  // namespace engine

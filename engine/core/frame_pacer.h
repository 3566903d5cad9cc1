#pragma once

#include <cstdint>
#include <optional>

namespace engine {

// Turns the real time between drawn frames into the frame lengths the game steps by, each one
// that FrameLengthRule allows. A display that calls back late runs two frames a moment apart; the
// second is too short to be a display's frame, so its time is carried into the next frame
// instead of being stepped (or dropped: the sum of the frames stays the real time). A frame
// longer than the longest is clamped, as the time of a page in the background is not the game's.
class FramePacer {
public:
    // The length to step by for a frame `realSeconds` after the last one, or nothing when the
    // time so far is too short for a frame and waits for the next.
    std::optional<std::int64_t> Take(double realSeconds);
    // Time waiting to be stepped, in ticks (less than the shortest frame).
    std::int64_t CarriedTicks() const { return carriedTicks_; }
    // Forgets the carried time: what comes next is not the continuation of the last frame.
    void Reset() { carriedTicks_ = 0; }

private:
    std::int64_t carriedTicks_ = 0;
};

}  // namespace engine

#pragma once

#include <cstdint>

namespace engine {

// The game clock. Time is counted in whole ticks so that fixed steps add up exactly (96 steps of
// 1/60 s are 1.6 s to the tick) and a long session loses no precision. A tick divides the frame
// lengths of every common display rate (30, 60, 90, 120, 144, 240 Hz) and the millisecond.
class Clock {
public:
    static constexpr std::int64_t TicksPerSecond = 7'200'000;
    // A tab that comes back from the background must not produce a 30 s frame.
    static constexpr double LongestFrameSeconds = 1.0 / 3.0;

    static std::int64_t SecondsToTicks(double seconds);
    static double TicksToSeconds(std::int64_t ticks) { return static_cast<double>(ticks) / TicksPerSecond; }

    // Starts a new frame `realSeconds` after the previous one (clamped to the longest frame).
    void Advance(double realSeconds);
    // The same for a frame length in ticks, as a recorded round gives them.
    void AdvanceTicks(std::int64_t ticks);
    // Sets the clock to a moment of a recorded run: its time and the number of frames run.
    void Restore(std::int64_t nowTicks, std::uint64_t frameIndex);

    std::int64_t NowTicks() const { return nowTicks_; }
    double Now() const { return TicksToSeconds(nowTicks_); }
    float FrameTime() const { return frameTime_; }
    std::int64_t FrameTicks() const { return frameTicks_; }
    std::uint64_t FrameIndex() const { return frameIndex_; }

private:
    std::int64_t nowTicks_ = 0;
    std::int64_t frameTicks_ = 0;
    float frameTime_ = 0;
    std::uint64_t frameIndex_ = 0;
};

}  // namespace engine

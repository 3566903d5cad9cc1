#pragma once

namespace engine {

// The shapes of screen a round is played on. The game draws in a viewport of one of them whatever
// its window is, and a round's record is read only on one of them, so that the game never writes
// a record its reader refuses. Every phone and tablet fits, and so does all but the narrowest of
// desktop windows: the tallest phones are about 9:22, a folded phone's outer screen about 9:23,
// and the game draws a wide window in an upright 3:4 strip. The margin up to 1:4 keeps the rounds
// of narrow windows played before this rule readable.
struct ScreenShape {
    static constexpr int MinSide = 64;
    static constexpr int MaxSide = 8192;
    // The longer side is at most this many times the shorter.
    static constexpr int MaxStretch = 4;

    static constexpr bool Fits(int width, int height) {
        return width >= MinSide && width <= MaxSide && height >= MinSide && height <= MaxSide &&
               height <= width * MaxStretch && width <= height * MaxStretch;
    }
};

}  // namespace engine

#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace game {

// What one round came to, as the round recorder tallies it from the game; printed as one JSON
// line per round by the autoplay tool and by the playback of a recorded round.
struct RoundReport {
    int round = 0;
    std::uint64_t seed = 0;
    int score = 0;
    int kills = 0;
    // From the start of play (the card picked) to the end of the round.
    double seconds = 0;
    std::string card;
    bool revived = false;
    int gunsTaken = 0;
    int flashesUsed = 0;
    // Presses in the round, on the play field and on the interface.
    int taps = 0;

    // How soon after a shark came on screen it was tapped dead: for each press that killed a
    // shark, the game time since the longest-visible shark it killed appeared, in steps of
    // KillPressStepMilliseconds (the last step holds every longer one). Kills without a press
    // (missiles) are left out, and a press that killed several sharks counts once.
    static constexpr int KillPressStepMilliseconds = 10;
    std::array<int, 100> killPressTimes{};
    int killPresses = 0;
    void AddKillPress(double secondsSinceAppearing);
    // Kill-presses sooner than `milliseconds` after their shark appeared (whole steps only).
    int KillPressesSoonerThan(int milliseconds) const;

    std::string ToJson() const;
};

}  // namespace game

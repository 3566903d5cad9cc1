#pragma once

#include <cstddef>
#include <string>

namespace game {

// How the entries of a selection list (skins, seas) open with the player's level: each place in
// the list needs `interval` more levels than the one before, so the first is open from the start.
// The skin grid, the skin carousel and the sea grid all unlock by this one rule, and the hint a
// locked entry shows is the level the rule asks for.
struct UnlockRule {
    int interval = 0;

    // The level at which the entry at `index` opens (wide enough for any interval and index).
    long long LevelFor(std::size_t index) const { return static_cast<long long>(interval) * static_cast<long long>(index); }
    bool IsOpenAt(int level, std::size_t index) const { return static_cast<long long>(level) >= LevelFor(index); }
    std::string Hint(std::size_t index) const { return "Reach level " + std::to_string(LevelFor(index)); }
};

}  // namespace game

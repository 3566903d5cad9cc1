#pragma once

#include <array>
#include <cstdint>

namespace engine {

// The game's one random source. Our own generator (xoshiro128**) and our own range reductions, so
// that a seed gives the same numbers with every standard library.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);

    // A whole number in [minimum, maximum); minimum when the range is empty.
    int Range(int minimum, int maximum);
    // A float in [minimum, maximum], both ends included.
    float Range(float minimum, float maximum);
    // A float in [0, 1].
    float Value();

    std::uint32_t NextBits();

    // The generator's whole state, to record a run and to resume it exactly.
    using State = std::array<std::uint32_t, 4>;
    State GetState() const { return {state_[0], state_[1], state_[2], state_[3]}; }
    // All zeros is the one state the generator never leaves: it gives 0 for ever, and Range's
    // rejection would spin on it. Seed never makes it and every other state steps to another
    // nonzero one, so no generator can reach it except by being handed it.
    static bool Valid(const State& state) { return (state[0] | state[1] | state[2] | state[3]) != 0; }
    // Takes the state and says true, or keeps the one it had and says false for one that is not
    // Valid.
    [[nodiscard]] bool SetState(const State& state) {
        if (!Valid(state)) return false;
        for (std::size_t index = 0; index < state.size(); ++index) state_[index] = state[index];
        return true;
    }

private:
    std::uint32_t state_[4];
};

}  // namespace engine

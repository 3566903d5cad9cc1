/*
 * Spreads a 64-bit seed over four state words and derives every number from them. Each NextBits
 * call advances the state, and the range functions scale its result, so the order of calls decides
 * what every caller receives.
 */
#include "engine/core/random.h"

namespace engine {
namespace {

// Needs 1 to 31 bits, because shifting a 32-bit value by 32 is undefined.
std::uint32_t RotateLeft(std::uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    std::uint64_t mixer = seed;
    const std::uint64_t first = SplitMix(mixer);
    const std::uint64_t second = SplitMix(mixer);
    // SplitMix gives different outputs for the two successive mixer values, so the state cannot be
    // all zero, from which NextBits would return zero forever.
    state_[0] = static_cast<std::uint32_t>(first);
    state_[1] = static_cast<std::uint32_t>(first >> 32);
    state_[2] = static_cast<std::uint32_t>(second);
    state_[3] = static_cast<std::uint32_t>(second >> 32);
}

std::uint32_t Random::NextBits() {
    const std::uint32_t result = RotateLeft(state_[1] * 5, 7) * 9;
    const std::uint32_t shifted = state_[1] << 9;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= shifted;
    state_[3] = RotateLeft(state_[3], 11);
    return result;
}

int Random::Range(int minimum, int maximum) {
    if (maximum <= minimum) return minimum;
    // Subtracted in 64 bits because the distance can exceed an int: -2000000000 to 2000000000
    // spans 4000000000.
    const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maximum) - minimum);
    // Rejection keeps every value equally likely.
    const std::uint32_t limit = static_cast<std::uint32_t>(-span) % span;
    // The high half is the result. With span 6 the limit is 4; a draw of 0x80000001 leaves 6 in
    // the low half and yields 3.
    std::uint64_t product = static_cast<std::uint64_t>(NextBits()) * span;
    while (static_cast<std::uint32_t>(product) < limit) product = static_cast<std::uint64_t>(NextBits()) * span;
    return static_cast<int>(static_cast<std::int64_t>(minimum) + static_cast<std::int64_t>(product >> 32));
}

float Random::Value() {
    // 24 bits give every float step of [0, 1] with both ends reachable.
    return static_cast<float>(NextBits() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minimum, float maximum) { return minimum + (maximum - minimum) * Value(); }

}  // namespace engine

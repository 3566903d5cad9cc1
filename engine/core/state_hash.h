#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/math/vector3.h"

namespace engine {

// Folds the state of a simulation into 64 bits, value by value, so that two runs that should be
// the same can be compared frame by frame: the first frame whose hashes differ is where they
// parted. Floats are taken by their bits, so a difference in the last bit shows.
class StateHasher {
public:
    void Add(std::uint64_t value) {
        state_ = (state_ ^ value) * 0x100000001B3ull;
        state_ ^= state_ >> 29;
    }
    void Add(std::int64_t value) { Add(static_cast<std::uint64_t>(value)); }
    void Add(int value) { Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))); }
    void Add(std::uint32_t value) { Add(static_cast<std::uint64_t>(value)); }
    void Add(bool value) { Add(static_cast<std::uint64_t>(value ? 1 : 2)); }
    void Add(float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Add(static_cast<std::uint64_t>(bits));
    }
    void Add(double value) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Add(bits);
    }
    void Add(Vector3 value) {
        Add(value.x);
        Add(value.y);
        Add(value.z);
    }
    void Add(std::string_view text) {
        Add(static_cast<std::uint64_t>(text.size()));
        for (char c : text) Add(static_cast<std::uint64_t>(static_cast<unsigned char>(c)));
    }

    std::uint64_t Value() const { return state_; }

private:
    std::uint64_t state_ = 0xCBF29CE484222325ull;
};

}  // namespace engine

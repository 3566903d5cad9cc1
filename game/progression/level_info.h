#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The stored level record: the level reached and the experience gathered since reaching it.
// The all-zero value is a new player's.
struct LevelInfo {
    std::int32_t Level = 0;
    std::int32_t Experience = 0;

    LevelInfo() = default;
    LevelInfo(std::int32_t level, std::int32_t exp) : Level(level), Experience(exp) {}

    bool operator==(const LevelInfo&) const = default;

    // The level file's bytes for this record, and their reading. Decode answers nothing for bytes
    // that are not exactly one record of the current format (cut off, another version, garbage).
    // Pure functions of their arguments, so they can be fuzzed on their own.
    static std::string Encode(const LevelInfo& record);
    static std::optional<LevelInfo> Decode(std::string_view bytes);
};

}  // namespace game

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The stored highscore list: scores[i] was made under names[i]. A stored list holds nine entries,
// best first; a placeholder is score 0 with an empty name.
struct Save {
    static constexpr int EntryCount = 9;

    std::vector<std::string> names;
    std::vector<std::int32_t> scores;

    Save() = default;
    Save(std::vector<std::string> names, std::vector<std::int32_t> scores)
        : names(std::move(names)), scores(std::move(scores)) {}

    // Nine placeholders.
    static Save Placeholders();

    bool operator==(const Save&) const = default;

    // The highscore file's bytes for this record, and their reading. Decode answers nothing for
    // bytes that are not exactly one record of the current format, or whose two lists differ in
    // length. Pure functions of their arguments, so they can be fuzzed on their own.
    static std::string Encode(const Save& record);
    static std::optional<Save> Decode(std::string_view bytes);
};

}  // namespace game

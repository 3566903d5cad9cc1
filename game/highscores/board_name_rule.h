#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The names the world board takes, one definition for the game's name field and the leaderboard
// service: a stored name must print on one board line as what it is. No control characters, no
// line or paragraph separators, never the field separator '|', at least one character that shows,
// and nothing that hides or shows as nothing: format characters (direction overrides, zero-width
// spaces, the byte-order mark), the other default-ignorable characters (fillers, the combining
// grapheme joiner, variation selectors) and noncharacters. The two joiners may stand between two
// characters that show, as emoji sequences and some scripts need them.
//
// The characters' classes come from ICU, through a table the build makes from it
// (tools/unicode/name_character_table.cpp), so the web build, which has no ICU, applies the same
// rules. The service normalises a name (NFC) before it asks.
class BoardNameRule {
public:
    static constexpr std::size_t MaximumCharacters = 32;

    // As the table gives them.
    enum class CharacterClass : std::uint8_t { Other, Visible, Mark, Hidden, Noncharacter, Joiner };
    static CharacterClass ClassOf(char32_t codePoint);

    // Why the board would not take these code points as a name, in words for the player ("the name
    // contains \"|\""), or nothing when it would.
    static std::optional<std::string> Problem(const std::vector<char32_t>& codePoints);
    // The same for UTF-8 text; text that is not well-formed UTF-8 is refused too.
    static std::optional<std::string> Problem(std::string_view utf8);

    // The code points of well-formed UTF-8 (no overlong forms, no surrogates, nothing above
    // U+10FFFF), or nothing. Stops early once there are more than `maximum` of them.
    static std::optional<std::vector<char32_t>> CodePointsOf(std::string_view utf8, std::size_t maximum);
};

}  // namespace game

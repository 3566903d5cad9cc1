#include "game/highscores/board_name_rule.h"

#include <algorithm>
#include <iterator>

namespace game {
namespace {

struct CharacterRun {
    std::uint32_t first;
    std::uint32_t last;
    std::uint8_t characterClass;
};

constexpr CharacterRun characterRuns[] = {
#include "board_name_characters.inc"
};

bool Shows(char32_t codePoint) { return BoardNameRule::ClassOf(codePoint) == BoardNameRule::CharacterClass::Visible; }

// A joiner anywhere but between two characters that show (or their marks) would only hide something.
bool JoinsVisibleCharacters(const std::vector<char32_t>& codePoints, std::size_t index) {
    if (index == 0 || index + 1 >= codePoints.size()) return false;
    const auto fits = [](char32_t neighbour) {
        const BoardNameRule::CharacterClass kind = BoardNameRule::ClassOf(neighbour);
        return kind == BoardNameRule::CharacterClass::Visible || kind == BoardNameRule::CharacterClass::Mark;
    };
    return fits(codePoints[index - 1]) && fits(codePoints[index + 1]);
}

}  // namespace

BoardNameRule::CharacterClass BoardNameRule::ClassOf(char32_t codePoint) {
    const auto* run = std::upper_bound(std::begin(characterRuns), std::end(characterRuns), codePoint,
                                       [](char32_t wanted, const CharacterRun& entry) { return wanted < entry.first; });
    if (run == std::begin(characterRuns)) return CharacterClass::Other;
    --run;
    return codePoint <= run->last ? static_cast<CharacterClass>(run->characterClass) : CharacterClass::Other;
}

std::optional<std::string> BoardNameRule::Problem(const std::vector<char32_t>& codePoints) {
    if (codePoints.empty()) return "the name is empty";
    bool visible = false;
    for (std::size_t index = 0; index < codePoints.size(); ++index) {
        const char32_t codePoint = codePoints[index];
        if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F)) return "the name contains a control character";
        if (codePoint == 0x2028 || codePoint == 0x2029) return "the name contains a line break";
        if (codePoint == '|') return "the name contains \"|\"";
        switch (ClassOf(codePoint)) {
        case CharacterClass::Joiner:
            if (JoinsVisibleCharacters(codePoints, index)) break;
            [[fallthrough]];
        case CharacterClass::Hidden:
            return "the name contains an invisible character";
        case CharacterClass::Noncharacter:
            return "the name contains a noncharacter";
        default:
            break;
        }
        visible = visible || Shows(codePoint);
    }
    if (!visible) return "the name has no visible character";
    if (codePoints.size() > MaximumCharacters)
        return "the name is longer than " + std::to_string(MaximumCharacters) + " characters";
    return std::nullopt;
}

std::optional<std::string> BoardNameRule::Problem(std::string_view utf8) {
    const std::optional<std::vector<char32_t>> codePoints = CodePointsOf(utf8, MaximumCharacters);
    if (!codePoints) return "the name is not valid UTF-8";
    return Problem(*codePoints);
}

std::optional<std::vector<char32_t>> BoardNameRule::CodePointsOf(std::string_view text, std::size_t maximum) {
    std::vector<char32_t> codePoints;
    std::size_t index = 0;
    while (index < text.size()) {
        const auto lead = static_cast<unsigned char>(text[index]);
        std::uint32_t codePoint = 0;
        std::size_t length = 0;
        if (lead < 0x80) {
            codePoint = lead;
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            codePoint = lead & 0x1Fu;
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            codePoint = lead & 0x0Fu;
            length = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            codePoint = lead & 0x07u;
            length = 4;
        } else {
            return std::nullopt;
        }
        if (index + length > text.size()) return std::nullopt;
        for (std::size_t offset = 1; offset < length; ++offset) {
            const auto continuation = static_cast<unsigned char>(text[index + offset]);
            if ((continuation & 0xC0u) != 0x80u) return std::nullopt;
            codePoint = (codePoint << 6) | (continuation & 0x3Fu);
        }
        const bool overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
        const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
        if (overlong || surrogate || codePoint > 0x10FFFF) return std::nullopt;
        codePoints.push_back(static_cast<char32_t>(codePoint));
        if (codePoints.size() > maximum) return codePoints;
        index += length;
    }
    return codePoints;
}

}  // namespace game

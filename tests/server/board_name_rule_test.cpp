// The board's name rules: the character table the game compiles in says what ICU says, and the
// game's name field and the service take and refuse the same names for the same reason.
#include "game/highscores/board_name_rule.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <cstdio>
#include <string>

#include "submission.h"

namespace chompstop::server {
namespace {

using game::BoardNameRule;
using CharacterClass = BoardNameRule::CharacterClass;

TEST(BoardNameRuleTest, TheCharacterTableAgreesWithIcuOverTheWholeCodeSpace) {
    int disagreements = 0;
    for (UChar32 codePoint = 0; codePoint <= 0x10FFFF && disagreements < 10; ++codePoint) {
        const CharacterClass kind = BoardNameRule::ClassOf(static_cast<char32_t>(codePoint));
        const bool noncharacter = u_hasBinaryProperty(codePoint, UCHAR_NONCHARACTER_CODE_POINT);
        const bool ignorable = u_hasBinaryProperty(codePoint, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
        const bool format = u_charType(codePoint) == U_FORMAT_CHAR;
        const auto mask = U_GET_GC_MASK(codePoint);
        const bool hides = noncharacter || ignorable || format;
        const bool agrees = (kind == CharacterClass::Noncharacter) == noncharacter &&
                            (kind == CharacterClass::Joiner) == (codePoint == 0x200C || codePoint == 0x200D) &&
                            (kind == CharacterClass::Hidden || kind == CharacterClass::Noncharacter ||
                             kind == CharacterClass::Joiner) == hides &&
                            (kind == CharacterClass::Mark) == (!hides && (mask & U_GC_M_MASK) != 0) &&
                            (kind == CharacterClass::Visible) ==
                                (!hides && (mask & (U_GC_L_MASK | U_GC_N_MASK | U_GC_P_MASK | U_GC_S_MASK)) != 0 &&
                                 codePoint != 0x2800);
        if (!agrees) {
            ++disagreements;
            ADD_FAILURE() << "U+" << std::hex << codePoint << ": the table gives class " << static_cast<int>(kind);
        }
    }
}

std::string PercentEncoded(const std::string& text) {
    std::string encoded;
    for (const char character : text) {
        char escape[4];
        std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned>(static_cast<unsigned char>(character)));
        encoded += escape;
    }
    return encoded;
}

TEST(BoardNameRuleTest, TheGameAndTheServiceTakeAndRefuseTheSameNames) {
    struct Case {
        const char* name;
        bool taken;
    };
    const Case cases[] = {
        {"Ann", true},
        {"N/A", true},
        {" Bo ", true},
        {"Zo\xC3\xAB", true},
        {"\xF0\x9F\xA6\x88", true},                                   // a shark
        {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x9A\x80", true},      // woman astronaut, joined
        {"Zoe\xCC\x81", true},                                        // a combining accent, composed by the service
        {"|", false},
        {"a|b", false},
        {"   ", false},                                               // only spaces
        {"\t", false},
        {"a\tb", false},
        {"\xE2\x80\x8B", false},                                      // a zero-width space
        {"Ann\xE2\x80\x8B", false},
        {"\xE2\x80\xAEnnA", false},                                   // right-to-left override
        {"\xEF\xBB\xBF" "Ann", false},                                // byte-order mark
        {"An\xCD\x8Fn", false},                                       // U+034F combining grapheme joiner
        {"\xE3\x85\xA4", false},                                      // U+3164 Hangul filler
        {"Ann\xE3\x85\xA4", false},                                   // and after a letter
        {"Ann\xEF\xBF\xBF", false},                                   // U+FFFF
        {"\xEF\xB7\x90", false},                                      // U+FDD0
        {"Ann\xF0\x9F\xBF\xBE", false},                               // U+1FFFE
        {"\xE2\x9D\xA4\xEF\xB8\x8F", false},                          // a heart with a variation selector
        {"\xE2\x80\x8D" "Ann", false},                                // a joiner that joins nothing
        {"a\xE2\x80\xA8" "b", false},                                 // line separator
        {"\xE2\xA0\x80", false},                                      // blank Braille pattern
        {"\xC3", false},                                              // cut short
        {"", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(PercentEncoded(test.name));
        const std::optional<std::string> game = BoardNameRule::Problem(std::string(test.name));
        const Submission::ParsedName service = Submission::ParseName(PercentEncoded(test.name));
        EXPECT_EQ(!game.has_value(), test.taken) << game.value_or("");
        EXPECT_EQ(service.problem.empty(), test.taken) << service.problem;
        EXPECT_EQ(game.value_or(""), service.problem);
    }
}

}  // namespace
}  // namespace chompstop::server

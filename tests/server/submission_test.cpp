// Which names and scores may enter the board, decided on the raw path segments.
#include <gtest/gtest.h>

#include "submission.h"

namespace chompstop::server {
namespace {

struct Case {
    const char* nameSegment;
    const char* scoreSegment;
    const char* expectedName;  // nullptr: refused
    std::int32_t expectedScore;
};

TEST(SubmissionTest, DecodesThenValidatesNameAndScore) {
    const Case cases[] = {
        {"Ann", "5", "Ann", 5},
        {"N%2FA", "-7", "N/A", -7},
        {"a+b", "0", "a+b", 0},              // "+" is a plus sign in a path
        {"Zo%C3%AB", "-0", "Zo\xC3\xAB", 0},
        {"%F0%9F%A6%88", "007", "\xF0\x9F\xA6\x88", 7},
        {"%20Ann%20", "1", " Ann ", 1},
        {"Ann", "2147483647", "Ann", 2147483647},
        {"Ann", "-2147483648", "Ann", INT32_MIN},
        {"a%7cb", "1", nullptr, 0},
        {"a%09b", "1", nullptr, 0},          // tab
        {"a%7Fb", "1", nullptr, 0},          // DEL
        {"a%C2%85b", "1", nullptr, 0},       // next-line, a C1 control
        {"a%E2%80%A9b", "1", nullptr, 0},    // paragraph separator
        {"%ED%A0%80", "1", nullptr, 0},      // surrogate
        {"%E0%80%AF", "1", nullptr, 0},      // overlong
        {"%F4%90%80%80", "1", nullptr, 0},   // above U+10FFFF
        {"%C3", "1", nullptr, 0},            // cut short
        {"abc%", "1", nullptr, 0},
        {"abc%4", "1", nullptr, 0},
        {"", "1", nullptr, 0},
        {"Ann", "", nullptr, 0},
        {"Ann", "-", nullptr, 0},
        {"Ann", "1.5", nullptr, 0},
        {"Ann", " 1", nullptr, 0},
        {"Ann", "99999999999", nullptr, 0},
        {"Ann", "0000000000001", nullptr, 0},  // longer than any score needs
        // Names must show what they are: something visible, nothing that hides or reverses text.
        {"%E2%80%8B", "1", nullptr, 0},                  // only a zero-width space
        {"Ann%E2%80%8B", "1", nullptr, 0},               // a zero-width space anywhere
        {"%20%20", "1", nullptr, 0},                     // only spaces
        {"%C2%A0%E3%80%80", "1", nullptr, 0},            // no-break and ideographic spaces
        {"%E3%85%A4", "1", nullptr, 0},                  // Hangul filler, a "letter" that shows nothing
        {"%E2%A0%80", "1", nullptr, 0},                  // blank Braille pattern
        {"%CC%81", "1", nullptr, 0},                     // a lone combining accent
        {"%E2%80%AEnnA", "1", nullptr, 0},               // right-to-left override
        {"a%E2%80%AAb", "1", nullptr, 0},                // left-to-right embedding
        {"a%E2%81%A6b", "1", nullptr, 0},                // left-to-right isolate
        {"a%E2%81%A9b", "1", nullptr, 0},                // pop directional isolate
        {"a%E2%80%8Fb", "1", nullptr, 0},                // right-to-left mark
        {"%EF%BB%BFAnn", "1", nullptr, 0},               // byte-order mark
        {"An%C2%ADn", "1", nullptr, 0},                  // soft hyphen
        {"Ann%F3%A0%80%81", "1", nullptr, 0},            // a language tag
        {"An%CD%8Fn", "1", nullptr, 0},                  // combining grapheme joiner, default-ignorable
        {"Ann%E3%85%A4", "1", nullptr, 0},               // a Hangul filler after letters that show
        {"Ann%EF%BF%BF", "1", nullptr, 0},               // a noncharacter
        {"%E2%80%8DAnn", "1", nullptr, 0},               // a joiner that joins nothing
        {"Ann%E2%80%8D", "1", nullptr, 0},
        {"%F0%9F%91%A9%E2%80%8D%F0%9F%9A%80", "1", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x9A\x80", 1},  // woman astronaut
        {"%D9%85%DB%8C%E2%80%8C%D8%B1%D9%88%D9%85", "1", "\xD9\x85\xDB\x8C\xE2\x80\x8C\xD8\xB1\xD9\x88\xD9\x85", 1},  // Persian with ZWNJ
        {"%D8%B3%D9%84%D8%A7%D9%85", "2", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", 2},  // right-to-left text as such is fine
        // Stored composed (NFC): "e" + combining acute is the precomposed letter.
        {"Zoe%CC%81", "3", "Zo\xC3\xA9", 3},
        {"%E2%84%AB", "4", "\xC3\x85", 4},                 // the angstrom sign is the letter A with ring
        {"%EA%B0%80", "5", "\xEA\xB0\x80", 5},             // a precomposed Hangul syllable stays
        {"%E1%84%80%E1%85%A1", "6", "\xEA\xB0\x80", 6},    // its two jamo compose to it
    };
    for (const Case& test : cases) {
        const auto result = Submission::Parse(test.nameSegment, test.scoreSegment);
        const auto* submission = std::get_if<Submission>(&result);
        if (test.expectedName == nullptr) {
            EXPECT_EQ(submission, nullptr) << test.nameSegment << " / " << test.scoreSegment;
            continue;
        }
        ASSERT_NE(submission, nullptr) << test.nameSegment << " / " << test.scoreSegment << ": "
                                       << std::get<std::string>(result);
        EXPECT_EQ(submission->Name(), test.expectedName);
        EXPECT_EQ(submission->Score(), test.expectedScore);
    }
}

TEST(SubmissionTest, NameLengthCountsCharactersNotBytes) {
    std::string fourByteCharacters;
    for (std::size_t index = 0; index < Submission::maximumNameCharacters; ++index) {
        fourByteCharacters += "%F0%9F%A6%88";
    }
    EXPECT_TRUE(std::holds_alternative<Submission>(Submission::Parse(fourByteCharacters, "1")));
    EXPECT_FALSE(std::holds_alternative<Submission>(Submission::Parse(fourByteCharacters + "a", "1")));
    // The limit counts the stored, composed form: 32 letters with combining accents are fine.
    std::string decomposed;
    for (std::size_t index = 0; index < Submission::maximumNameCharacters; ++index) decomposed += "e%CC%81";
    const auto composed = Submission::Parse(decomposed, "1");
    ASSERT_TRUE(std::holds_alternative<Submission>(composed)) << std::get<std::string>(composed);
    EXPECT_EQ(std::get<Submission>(composed).Name().size(), 2 * Submission::maximumNameCharacters);
}

}  // namespace
}  // namespace chompstop::server

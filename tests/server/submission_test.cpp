// Which names and scores may enter the board, decided on the raw path segments.
#include <gtest/gtest.h>

#include "submission.h"

namespace chompstop::server {
namespace {

struct Case {
    const char* name_segment;
    const char* score_segment;
    const char* expected_name;  // nullptr: refused
    std::int32_t expected_score;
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
    };
    for (const Case& test : cases) {
        const auto result = Submission::parse(test.name_segment, test.score_segment);
        const auto* submission = std::get_if<Submission>(&result);
        if (test.expected_name == nullptr) {
            EXPECT_EQ(submission, nullptr) << test.name_segment << " / " << test.score_segment;
            continue;
        }
        ASSERT_NE(submission, nullptr) << test.name_segment << " / " << test.score_segment << ": "
                                       << std::get<std::string>(result);
        EXPECT_EQ(submission->name(), test.expected_name);
        EXPECT_EQ(submission->score(), test.expected_score);
    }
}

TEST(SubmissionTest, NameLengthCountsCharactersNotBytes) {
    std::string four_byte_characters;
    for (std::size_t index = 0; index < Submission::maximum_name_characters; ++index) {
        four_byte_characters += "%F0%9F%A6%88";
    }
    EXPECT_TRUE(std::holds_alternative<Submission>(Submission::parse(four_byte_characters, "1")));
    EXPECT_FALSE(std::holds_alternative<Submission>(Submission::parse(four_byte_characters + "a", "1")));
}

}  // namespace
}  // namespace chompstop::server

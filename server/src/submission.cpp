#include "submission.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>

#include <charconv>
#include <optional>
#include <vector>

#include "game/highscores/board_name_rule.h"
#include "percent_decoding.h"

namespace chompstop::server {
namespace {

// The name in Unicode normalisation form C, so that one name typed on two keyboards (an "e"
// with a combining accent, or the precomposed letter) is one name on the board.
std::optional<std::string> Composed(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return std::nullopt;
    std::string result;
    icu::StringByteSink<std::string> sink(&result, static_cast<std::int32_t>(name.size()));
    normalizer->normalizeUTF8(0, icu::StringPiece(name.data(), static_cast<std::int32_t>(name.size())), sink, nullptr,
                              status);
    if (U_FAILURE(status)) return std::nullopt;
    return result;
}

std::optional<std::int32_t> ParseScore(std::string_view text) {
    // Plain decimal only: an optional minus sign and at most a few digits, so that "+5",
    // " 5", "5e3" and "0x10" are refused instead of being read in some surprising way.
    if (text.empty() || text.size() > 12) return std::nullopt;
    const std::string_view digits = text.front() == '-' ? text.substr(1) : text;
    if (digits.empty()) return std::nullopt;
    for (const char character : digits) {
        if (character < '0' || character > '9') return std::nullopt;
    }
    long long value = 0;
    const auto [pointer, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || pointer != text.data() + text.size()) return std::nullopt;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

Submission::ParsedName Submission::ParseName(std::string_view rawNameSegment) {
    const auto name = PercentDecoding::Decode(rawNameSegment);
    if (!name) return {{}, "the name is not correctly percent-encoded"};
    // Normalising may shorten a name a little (a letter and its combining accent become one
    // character); anything far over the limit is refused before any work is spent on it.
    constexpr std::size_t charactersWorthNormalising = 4 * maximumNameCharacters;
    const auto raw = game::BoardNameRule::CodePointsOf(*name, charactersWorthNormalising);
    if (!raw) return {{}, "the name is not valid UTF-8"};
    if (raw->size() > charactersWorthNormalising) {
        return {{}, "the name is longer than " + std::to_string(maximumNameCharacters) + " characters"};
    }
    auto normalised = Composed(*name);
    if (!normalised) return {{}, "the name could not be normalised"};
    const auto codePoints = game::BoardNameRule::CodePointsOf(*normalised, charactersWorthNormalising);
    if (!codePoints) return {{}, "the name could not be normalised"};
    if (auto problem = game::BoardNameRule::Problem(*codePoints)) return {{}, *problem};
    return {std::move(*normalised), {}};
}

std::variant<Submission, std::string> Submission::Parse(std::string_view rawNameSegment,
                                                        std::string_view rawScoreSegment) {
    ParsedName name = ParseName(rawNameSegment);
    if (!name.problem.empty()) return std::move(name.problem);
    const auto score = ParseScore(rawScoreSegment);
    if (!score) return std::string("the score must be a whole number from -2147483648 to 2147483647");
    return Submission(std::move(name.text), *score);
}

Submission::ParsedRoundId Submission::ParseRoundId(std::string_view query) {
    ParsedRoundId found;
    bool seen = false;
    while (!query.empty()) {
        const auto ampersand = query.find('&');
        const std::string_view parameter = query.substr(0, ampersand);
        query = ampersand == std::string_view::npos ? std::string_view() : query.substr(ampersand + 1);
        const auto equals = parameter.find('=');
        if (parameter.substr(0, equals) != "round") continue;
        // Two ids for one score would leave it unclear which one makes it a repeat.
        if (seen) return {{}, "the round id is given more than once"};
        seen = true;
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : parameter.substr(equals + 1);
        // Only characters that need no percent-encoding, so the id stored is the id sent.
        const bool fitting = value.size() >= minimumRoundIdLength && value.size() <= maximumRoundIdLength;
        bool plain = true;
        for (const char character : value) {
            const bool letterOrDigit = (character >= '0' && character <= '9') ||
                                         (character >= 'A' && character <= 'Z') ||
                                         (character >= 'a' && character <= 'z');
            if (!letterOrDigit && character != '-' && character != '_') plain = false;
        }
        if (!fitting || !plain) {
            return {{}, "the round id must be " + std::to_string(minimumRoundIdLength) + " to " +
                            std::to_string(maximumRoundIdLength) + " letters, digits, '-' or '_'"};
        }
        found.id = std::string(value);
    }
    return found;
}

}  // namespace chompstop::server

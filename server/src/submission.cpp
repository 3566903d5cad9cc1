#include "submission.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include <charconv>
#include <optional>
#include <vector>

#include "percent_decoding.h"

namespace chompstop::server {
namespace {

// The code points of well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF), or nothing. Stops early once there are more than `maximum` of them.
std::optional<std::vector<UChar32>> CodePointsOf(std::string_view text, std::size_t maximum) {
    std::vector<UChar32> codePoints;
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
        codePoints.push_back(static_cast<UChar32>(codePoint));
        if (codePoints.size() > maximum) return codePoints;
        index += length;
    }
    return codePoints;
}

// A character that shows as ink of its own: a letter, digit, punctuation mark or symbol that is
// not one of the "default ignorable" ones that render as nothing (fillers, joiners, selectors).
bool IsVisible(UChar32 codePoint) {
    const auto mask = U_GET_GC_MASK(codePoint);
    if ((mask & (U_GC_L_MASK | U_GC_N_MASK | U_GC_P_MASK | U_GC_S_MASK)) == 0) return false;
    if (u_hasBinaryProperty(codePoint, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) return false;
    return codePoint != 0x2800;  // the blank Braille pattern
}

bool IsMark(UChar32 codePoint) { return (U_GET_GC_MASK(codePoint) & U_GC_M_MASK) != 0; }

// The zero-width joiners hold emoji sequences and some scripts' letters together; anywhere but
// between two characters that show (or their marks) they would only hide something.
bool JoinsVisibleCharacters(const std::vector<UChar32>& codePoints, std::size_t index) {
    if (index == 0 || index + 1 >= codePoints.size()) return false;
    const auto fits = [](UChar32 neighbour) { return IsVisible(neighbour) || IsMark(neighbour); };
    return fits(codePoints[index - 1]) && fits(codePoints[index + 1]);
}

// Why a normalised name is unfit for the board, or nothing when it is fine. The rules keep
// every stored name printable on one board line (no control characters, no Unicode line or
// paragraph separators, never the field separator '|') and make it show what it is: at least
// one visible character, and no format characters (direction overrides and isolates, the
// byte-order mark, zero-width spaces), which could hide a name or reverse the text around it.
std::optional<std::string> NameProblem(const std::vector<UChar32>& codePoints) {
    if (codePoints.empty()) return "the name is empty";
    bool visible = false;
    for (std::size_t index = 0; index < codePoints.size(); ++index) {
        const UChar32 codePoint = codePoints[index];
        if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F)) {
            return "the name contains a control character";
        }
        if (codePoint == 0x2028 || codePoint == 0x2029) return "the name contains a line break";
        if (codePoint == '|') return "the name contains \"|\"";
        if (u_charType(codePoint) == U_FORMAT_CHAR) {
            const bool joiner = codePoint == 0x200C || codePoint == 0x200D;
            if (!joiner || !JoinsVisibleCharacters(codePoints, index)) {
                return "the name contains an invisible formatting character (such as a direction override, "
                       "a zero-width space or a byte-order mark)";
            }
        }
        visible = visible || IsVisible(codePoint);
    }
    if (!visible) return "the name has no visible character";
    if (codePoints.size() > Submission::maximumNameCharacters) {
        return "the name is longer than " + std::to_string(Submission::maximumNameCharacters) + " characters";
    }
    return std::nullopt;
}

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
    const auto raw = CodePointsOf(*name, charactersWorthNormalising);
    if (!raw) return {{}, "the name is not valid UTF-8"};
    if (raw->size() > charactersWorthNormalising) {
        return {{}, "the name is longer than " + std::to_string(maximumNameCharacters) + " characters"};
    }
    auto normalised = Composed(*name);
    if (!normalised) return {{}, "the name could not be normalised"};
    const auto codePoints = CodePointsOf(*normalised, charactersWorthNormalising);
    if (!codePoints) return {{}, "the name could not be normalised"};
    if (auto problem = NameProblem(*codePoints)) return {{}, *problem};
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

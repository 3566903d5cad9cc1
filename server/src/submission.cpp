#include "submission.h"

#include <charconv>
#include <optional>

#include "percent_decoding.h"

namespace chompstop::server {
namespace {

// Why a decoded name is unfit for the board, or nothing when it is fine. The rules keep every
// stored name printable on one board line: no control characters (C0, DEL, C1), no Unicode
// line or paragraph separators, never the field separator '|', and well-formed UTF-8 only.
std::optional<std::string> name_problem(std::string_view name) {
    if (name.empty()) return "the name is empty";
    std::size_t characters = 0;
    std::size_t index = 0;
    while (index < name.size()) {
        const auto lead = static_cast<unsigned char>(name[index]);
        std::uint32_t code_point = 0;
        std::size_t length = 0;
        if (lead < 0x80) {
            code_point = lead;
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            code_point = lead & 0x1Fu;
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            code_point = lead & 0x0Fu;
            length = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            code_point = lead & 0x07u;
            length = 4;
        } else {
            return "the name is not valid UTF-8";
        }
        if (index + length > name.size()) return "the name is not valid UTF-8";
        for (std::size_t offset = 1; offset < length; ++offset) {
            const auto continuation = static_cast<unsigned char>(name[index + offset]);
            if ((continuation & 0xC0u) != 0x80u) return "the name is not valid UTF-8";
            code_point = (code_point << 6) | (continuation & 0x3Fu);
        }
        const bool overlong = (length == 3 && code_point < 0x800) || (length == 4 && code_point < 0x10000);
        const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
        if (overlong || surrogate || code_point > 0x10FFFF) return "the name is not valid UTF-8";
        if (code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F)) {
            return "the name contains a control character";
        }
        if (code_point == 0x2028 || code_point == 0x2029) return "the name contains a line break";
        if (code_point == '|') return "the name contains \"|\"";
        index += length;
        if (++characters > Submission::maximum_name_characters) {
            return "the name is longer than " + std::to_string(Submission::maximum_name_characters) +
                   " characters";
        }
    }
    return std::nullopt;
}

std::optional<std::int32_t> parse_score(std::string_view text) {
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

std::variant<Submission, std::string> Submission::parse(std::string_view raw_name_segment,
                                                        std::string_view raw_score_segment) {
    const auto name = PercentDecoding::decode(raw_name_segment);
    if (!name) return std::string("the name is not correctly percent-encoded");
    if (auto problem = name_problem(*name)) return *problem;
    const auto score = parse_score(raw_score_segment);
    if (!score) return std::string("the score must be a whole number from -2147483648 to 2147483647");
    return Submission(*name, *score);
}

}  // namespace chompstop::server

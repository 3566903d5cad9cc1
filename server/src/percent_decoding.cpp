/*
 * Turns one escaped URL segment into raw bytes in a single pass, giving up at the first malformed
 * escape.
 */
#include "percent_decoding.h"

namespace chompstop::server {
namespace {

int HexValue(char character) {
    if (character >= '0' && character <= '9') return character - '0';
    if (character >= 'a' && character <= 'f') return character - 'a' + 10;
    if (character >= 'A' && character <= 'F') return character - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> PercentDecoding::Decode(std::string_view segment) {
    std::string decoded;
    decoded.reserve(segment.size());
    for (std::size_t index = 0; index < segment.size(); ++index) {
        if (segment[index] != '%') {
            decoded.push_back(segment[index]);
            continue;
        }
        // Both digits must exist: in "a%4" the sign is at 1, and 1 + 2 reaches the size 3.
        if (index + 2 >= segment.size()) return std::nullopt;
        const int high = HexValue(segment[index + 1]);
        const int low = HexValue(segment[index + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        decoded.push_back(static_cast<char>(high * 16 + low));
        // Decoded output is never scanned again, so "%2541" gives "%41", not "A".
        index += 2;
    }
    return decoded;
}

}  // namespace chompstop::server

/*
 * Percent-encodes text for one URL path segment byte by byte, so a multi-byte UTF-8 character
 * gives one %XX group per byte.
 */
#include "engine/http/http_client.h"

namespace engine {

std::string HttpClient::EscapePathSegment(std::string_view text) {
    constexpr char hexDigits[] = "0123456789ABCDEF";
    // ".." becomes "%2E%2E", while "a.b" keeps its dot.
    const bool onlyDots = !text.empty() && text.find_first_not_of('.') == std::string_view::npos;
    std::string escaped;
    escaped.reserve(text.size() * 3);
    for (char character : text) {
        // Where char is signed, bytes above 0x7F would be negative and the shift below would give
        // a bad index.
        const unsigned char byte = static_cast<unsigned char>(character);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '~' ||
                                (byte == '.' && !onlyDots);
        if (unreserved) {
            escaped += character;
        } else {
            escaped += '%';
            escaped += hexDigits[byte >> 4];
            escaped += hexDigits[byte & 0x0F];
        }
    }
    return escaped;
}

}  // namespace engine

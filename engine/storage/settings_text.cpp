/*
 * Cuts one line at a time off the front of a view, skips blanks, comments and lines without a
 * separator, and copies the trimmed key and value into a map.
 */
#include "engine/storage/settings_text.h"

namespace engine {
namespace {

std::string_view Trim(std::string_view text) {
    const auto isSpace = [](char character) { return character == ' ' || character == '\t' || character == '\r'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::map<std::string, std::string, std::less<>> ParseSettingsText(std::string_view text) {
    std::map<std::string, std::string, std::less<>> settings;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // The last line may have no newline: npos + 1 would wrap to 0 and the loop would never
        // end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        // Only the first '=' splits, so "a = b=c" gives key "a" and value "b=c".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        settings[std::string(Trim(line.substr(0, equals)))] = std::string(Trim(line.substr(equals + 1)));
    }
    return settings;
}

}  // namespace engine

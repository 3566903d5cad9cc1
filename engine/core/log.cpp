/*
 * Echoes each line to standard error when asked to and keeps the newest ones in memory, where the
 * query methods read them.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

void Log::Write(LogLevel level, std::string_view line) {
    if (echo_ == Echo::ToStandardError) {
        const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
        // A string view need not end in a zero byte, so its length is passed as the precision.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    }
    // Appending before trimming means a limit of 0 keeps nothing.
    lines_.push_back({level, std::string(line)});
    while (lines_.size() > kept_) lines_.pop_front();
}

std::vector<std::string> Log::Texts() const {
    std::vector<std::string> texts;
    for (const Line& line : lines_) texts.push_back(line.text);
    return texts;
}

std::size_t Log::Count(std::string_view text) const {
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const Line& line) { return line.text == text; }));
}

}  // namespace engine

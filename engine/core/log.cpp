#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {

void EchoLine(LogLevel level, std::string_view line) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
}

}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
    if (echo_ == Echo::ToStandardError) {
        if (holding_ && level == LogLevel::Info) {
            ++waiting_;
        } else {
            EchoWaiting();
            EchoLine(level, line);
        }
    }
    lines_.push_back({level, std::string(line)});
    while (lines_.size() > kept_) lines_.pop_front();
    waiting_ = std::min(waiting_, lines_.size());
}

void Log::ReleaseEcho() {
    holding_ = false;
    if (echo_ == Echo::ToStandardError) EchoWaiting();
    waiting_ = 0;
}

void Log::EchoWaiting() {
    // Lines pushed out of the kept ones meanwhile are not echoed: a held start keeps far fewer.
    for (auto line = lines_.end() - static_cast<std::ptrdiff_t>(waiting_); line != lines_.end(); ++line) EchoLine(line->level, line->text);
    waiting_ = 0;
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

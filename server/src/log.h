#pragma once

#include <cstdio>
#include <mutex>
#include <string_view>

namespace chompstop::server {

// Line-oriented log on standard error. Each line goes out in one write, with a UTC time stamp,
// so lines from several threads never interleave.
class Log {
public:
    explicit Log(std::FILE* stream = stderr) : stream_(stream) {}

    void line(std::string_view text);

    // Replaces bytes that could forge or split a log line (control characters, quotes are
    // kept) with \xNN escapes.
    static std::string printable(std::string_view text, std::size_t maximum_length = 300);

private:
    std::mutex mutex_;
    std::FILE* stream_;
};

}  // namespace chompstop::server

#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>
#include <string_view>

namespace chompstop::server {

// Line-oriented log on standard error. Each line goes out in one write, with a UTC time stamp,
// so lines from several threads never interleave.
class Log {
public:
    explicit Log(std::FILE* stream = stderr) : stream_(stream) {}

    void Line(std::string_view text);

    // Writes blocks of complete lines (each ending in a newline, time stamps included) in one
    // go, with one flush.
    void Write(const std::vector<std::string>& blocks);

    // Escapes control characters and backslashes as \xNN, so text a client sent can neither
    // split a log line nor forge one.
    static std::string Printable(std::string_view text, std::size_t maximumLength = 300);
    static void AppendPrintable(std::string& output, std::string_view text, std::size_t maximumLength = 300);

private:
    std::mutex mutex_;
    std::FILE* stream_;
};

}  // namespace chompstop::server

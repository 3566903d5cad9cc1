/*
 * Formats stamped log lines and escapes text for them. Line builds its whole output in a local
 * string, so the mutex is held just for the write and flush; Write sends ready-made blocks under
 * the same mutex. Neither escapes its input, so client text has to pass through Printable or
 * AppendPrintable first.
 */
#include "log.h"

#include <chrono>
#include <ctime>
#include <string>

namespace chompstop::server {

void Log::Line(std::string_view text) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The part of the second that strftime cannot print: 1700000000042 ms leaves 42, shown as
    // ".042Z".
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm calendar{};
    gmtime_r(&seconds, &calendar);
    char stamp[32];
    const std::size_t stampLength = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &calendar);
    std::string output(stamp, stampLength);
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03dZ ", static_cast<int>(milliseconds));
    output += fraction;
    output += text;
    output += '\n';
    const std::lock_guard lock(mutex_);
    std::fwrite(output.data(), 1, output.size(), stream_);
    std::fflush(stream_);
}

void Log::Write(const std::vector<std::string>& blocks) {
    const std::lock_guard lock(mutex_);
    bool written = false;
    for (const std::string& block : blocks) {
        if (block.empty()) continue;
        std::fwrite(block.data(), 1, block.size(), stream_);
        written = true;
    }
    // Empty blocks alone cause no flush.
    if (written) std::fflush(stream_);
}

std::string Log::Printable(std::string_view text, std::size_t maximumLength) {
    std::string result;
    result.reserve(std::min(text.size(), maximumLength) + 8);
    AppendPrintable(result, text, maximumLength);
    return result;
}

void Log::AppendPrintable(std::string& output, std::string_view text, std::size_t maximumLength) {
    for (const char character : text.substr(0, maximumLength)) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and count as a control
        // character below.
        const auto byte = static_cast<unsigned char>(character);
        if (byte < 0x20 || byte == 0x7F || byte == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            output += escaped;
        } else {
            output += character;
        }
    }
    // The limit counts input bytes; escapes can make the output four times as long.
    if (text.size() > maximumLength) output += "...";
}

}  // namespace chompstop::server

#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The game's log: fixed diagnostic lines. Lines go to standard error (unless silenced) and the most
// recent ones are kept so that tests and tools can read them.
class Log {
public:
    enum class Echo { ToStandardError, Silent };

    explicit Log(Echo echo = Echo::ToStandardError, std::size_t kept = 2000) : echo_(echo), kept_(kept) {}

    void Info(std::string_view line) { Write(LogLevel::Info, line); }
    void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    void Error(std::string_view line) { Write(LogLevel::Error, line); }
    void Write(LogLevel level, std::string_view line);

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::deque<Line>& Lines() const { return lines_; }
    std::vector<std::string> Texts() const;
    // How many kept lines have exactly this text.
    std::size_t Count(std::string_view text) const;
    bool Contains(std::string_view text) const { return Count(text) > 0; }
    void Clear() { lines_.clear(); }
    void SetEcho(Echo echo) { echo_ = echo; }
    // Until ReleaseEcho, ordinary lines are kept but not yet echoed, so that a start does not pay
    // for a slow console (a page's) before its first frame; a warning or an error echoes the
    // waiting lines and itself at once, in their order.
    void HoldEcho() { holding_ = true; }
    void ReleaseEcho();

private:
    Echo echo_;
    std::size_t kept_;
    std::deque<Line> lines_;
    bool holding_ = false;
    // How many of the newest kept lines wait to be echoed.
    std::size_t waiting_ = 0;

    void EchoWaiting();
};

}  // namespace engine

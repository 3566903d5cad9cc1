#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace chompstop::server {

// Listens on its own connection for the notice that every process's commit sends, and calls
// `onChange` for it, so a process re-reads the board as soon as another one changed it rather
// than at its next refresh. A lost connection is re-opened after a pause; until then the
// periodic refresh still applies.
class PostgresChangeListener {
public:
    static constexpr const char* channel = "chompstop_board";

    // Notices whose payload is `ownToken` come from this process's own commits and are ignored:
    // its board is already up to date with those.
    PostgresChangeListener(std::string address, std::string ownToken, std::function<void()> onChange);
    ~PostgresChangeListener();

    PostgresChangeListener(const PostgresChangeListener&) = delete;
    PostgresChangeListener& operator=(const PostgresChangeListener&) = delete;

private:
    void Run();

    std::string address_;
    std::string ownToken_;
    std::function<void()> onChange_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace chompstop::server

#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace chompstop::server {

// Listens on its own connection for the notice that every process's commit sends, and calls
// `on_change` for it, so a process re-reads the board as soon as another one changed it rather
// than at its next refresh. A lost connection is re-opened after a pause; until then the
// periodic refresh still applies.
class PostgresChangeListener {
public:
    static constexpr const char* channel = "chompstop_board";

    // Notices whose payload is `own_token` come from this process's own commits and are ignored:
    // its board is already up to date with those.
    PostgresChangeListener(std::string address, std::string own_token, std::function<void()> on_change);
    ~PostgresChangeListener();

    PostgresChangeListener(const PostgresChangeListener&) = delete;
    PostgresChangeListener& operator=(const PostgresChangeListener&) = delete;

private:
    void run();

    std::string address_;
    std::string own_token_;
    std::function<void()> on_change_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace chompstop::server

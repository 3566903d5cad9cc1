#include "postgres_change_listener.h"

#include <libpq-fe.h>
#include <poll.h>

#include <chrono>

namespace chompstop::server {

PostgresChangeListener::PostgresChangeListener(std::string address, std::string own_token,
                                               std::function<void()> on_change)
    : address_(std::move(address)), own_token_(std::move(own_token)), on_change_(std::move(on_change)) {
    thread_ = std::thread([this] { run(); });
}

PostgresChangeListener::~PostgresChangeListener() {
    stopping_ = true;
    thread_.join();
}

void PostgresChangeListener::run() {
    // Short waits keep the stop flag responsive without a wake-up channel of its own.
    constexpr int wait_milliseconds = 100;
    constexpr auto reconnect_pause = std::chrono::seconds(1);
    PGconn* connection = nullptr;
    auto next_attempt = std::chrono::steady_clock::now();
    while (!stopping_) {
        if (!connection || PQstatus(connection) != CONNECTION_OK) {
            PQfinish(connection);
            connection = nullptr;
            if (std::chrono::steady_clock::now() < next_attempt) {
                poll(nullptr, 0, wait_milliseconds);
                continue;
            }
            next_attempt = std::chrono::steady_clock::now() + reconnect_pause;
            connection = PQconnectdb(address_.c_str());
            PGresult* result = PQexec(connection, (std::string("LISTEN ") + channel).c_str());
            const bool listening = PQresultStatus(result) == PGRES_COMMAND_OK;
            PQclear(result);
            if (!listening) continue;
            // Whatever changed while no one listened is picked up now.
            on_change_();
        }
        pollfd descriptor{PQsocket(connection), POLLIN, 0};
        if (poll(&descriptor, 1, wait_milliseconds) <= 0) continue;
        if (PQconsumeInput(connection) != 1) continue;  // the status check above reconnects
        bool changed = false;
        while (PGnotify* notice = PQnotifies(connection)) {
            if (own_token_ != notice->extra) changed = true;
            PQfreemem(notice);
        }
        if (changed) on_change_();
    }
    PQfinish(connection);
}

}  // namespace chompstop::server

/*
 * Runs one background thread that waits on its own libpq connection for notices on the channel and
 * turns them into onChange calls. The constructor starts the thread; the destructor raises the
 * stop flag and joins it, so onChange runs on that thread and must not destroy the listener.
 */
#include "postgres_change_listener.h"

#include <libpq-fe.h>
#include <poll.h>

#include <chrono>

namespace chompstop::server {

PostgresChangeListener::PostgresChangeListener(std::string address, std::string ownToken,
                                               std::function<void()> onChange)
    : address_(std::move(address)), ownToken_(std::move(ownToken)), onChange_(std::move(onChange)) {
    // Started in the body, once the members Run reads are initialised.
    thread_ = std::thread([this] { Run(); });
}

PostgresChangeListener::~PostgresChangeListener() {
    stopping_ = true;
    thread_.join();
}

void PostgresChangeListener::Run() {
    // Short waits keep the stop flag responsive without a wake-up channel of its own.
    constexpr int waitMilliseconds = 100;
    constexpr auto reconnectPause = std::chrono::seconds(1);
    PGconn* connection = nullptr;
    auto nextAttempt = std::chrono::steady_clock::now();
    while (!stopping_) {
        if (!connection || PQstatus(connection) != CONNECTION_OK) {
            PQfinish(connection);
            connection = nullptr;
            if (std::chrono::steady_clock::now() < nextAttempt) {
                poll(nullptr, 0, waitMilliseconds);
                continue;
            }
            // Set before connecting, so a server that refuses at once is retried about once a
            // second, not in a tight loop.
            nextAttempt = std::chrono::steady_clock::now() + reconnectPause;
            connection = PQconnectdb(address_.c_str());
            // LISTEN holds only for its session, so a new connection needs it again; after a
            // failed connect it fails too.
            PGresult* result = PQexec(connection, (std::string("LISTEN ") + channel).c_str());
            const bool listening = PQresultStatus(result) == PGRES_COMMAND_OK;
            PQclear(result);
            if (!listening) continue;
            // Whatever changed while no one listened is picked up now.
            onChange_();
        }
        pollfd descriptor{PQsocket(connection), POLLIN, 0};
        if (poll(&descriptor, 1, waitMilliseconds) <= 0) continue;
        if (PQconsumeInput(connection) != 1) continue;  // the status check above reconnects
        bool changed = false;
        // Drains the queue, so notices that arrive together make one onChange call.
        while (PGnotify* notice = PQnotifies(connection)) {
            if (ownToken_ != notice->extra) changed = true;
            PQfreemem(notice);
        }
        if (changed) onChange_();
    }
    PQfinish(connection);
}

}  // namespace chompstop::server

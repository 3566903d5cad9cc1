#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <filesystem>
#include <memory>

#include "engine/ui/interface_motion.h"

#include "access_log.h"
#include "board_cache.h"
#include "client_address.h"
#include "group_commit_writer.h"
#include "http_server.h"
#include "io_context_pool.h"
#include "log.h"
#include "postgres_verification_jobs.h"
#include "rate_limiter.h"
#include "replay_verifier.h"
#include "request_router.h"
#include "round_replayer.h"
#include "settings.h"
#include "ticket_book.h"

namespace chompstop::server {

// The whole service in one process: storage behind the group-commit writer, the cached board,
// the router and the HTTP server on a pool of I/O threads. A process started to verify only has
// no HTTP server: it plays the rounds other processes put in the board's job table.
class LeaderboardService {
public:
    LeaderboardService(const Settings& settings, Log& log);
    ~LeaderboardService();

    // Serves until SIGTERM or SIGINT, then stops accepting, answers the requests in progress
    // (adds included, after their commit) and returns. A second signal ends the process.
    void Run();

private:
    void OnSignal();

    const Settings& settings_;
    Log& log_;
    BoardCache cache_;
    GroupCommitWriter writer_;
    // Replays: the interface motions they are played with (empty when the game's assets could
    // not be read: then replays are not taken), the tickets, the verifier's workers.
    engine::InterfaceMotions motions_;
    bool canVerify_ = false;
    std::filesystem::path scratchRoot_;
    TicketBook tickets_;
    RoundReplayer replayer_;
    std::unique_ptr<ReplayVerifier> verifier_;
    // With PostgreSQL the rounds go through the board's job table, which the verifier's threads
    // take from; null with SQLite, where the verifier keeps its own queue.
    std::unique_ptr<PostgresVerificationJobs> jobs_;
    RateLimiter rateLimiter_;
    RequestRouter router_;
    ClientAddress clientAddresses_;
    IoContextPool contexts_;
    std::unique_ptr<AccessLog> accessLog_;  // null when the access log is off
    boost::asio::signal_set signals_;
    std::unique_ptr<HttpServer> server_;  // null in a process that only verifies
};

}  // namespace chompstop::server

#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "access_log.h"
#include "client_address.h"
#include "http_session.h"
#include "io_context_pool.h"
#include "log.h"
#include "request_router.h"

namespace chompstop::server {

// Accepts connections and keeps count of them, in all and per client address. With
// `maxConnections` open, a newcomer is admitted by closing the connection that has done least:
// the one that has waited longest for its next request (idle, or still sending its head); only
// when every connection is busy with a request is the newcomer turned away with a short 503.
// Past `maxConnectionsPerAddress` from one address (trusted proxies excepted) a newcomer gets
// the 503 too, so neither a flood of sockets nor slow or idle connections keep others out. Out of file descriptors, a
// descriptor held in reserve is given up for a moment to answer the newcomer 503 as well;
// accepting never spins on an error that persists, it waits a moment and tries again.
class HttpServer {
public:
    struct Options {
        std::string bindAddress;
        std::uint16_t port;
        std::size_t maxConnections;
        std::size_t maxConnectionsPerAddress;  // 0: no limit
        std::size_t maxBodyBytesInFlight;
        HttpSession::Limits sessionLimits;
    };

    // `accessLog` may be null (the log is off).
    HttpServer(IoContextPool& contexts, const Options& options, const RequestRouter& router,
               const ClientAddress& clientAddresses, AccessLog* accessLog, Log& log);
    ~HttpServer();

    std::uint16_t Port() const { return port_; }
    std::string Address() const;

    void Start();

    // Stops accepting and closes idle connections; requests in progress are still answered.
    void Stop();

private:
    void Accept();
    void OnAcceptError(const boost::system::error_code& error);
    bool AnswerWithReserveDescriptor();
    void OnAccepted(boost::asio::ip::tcp::socket socket, std::size_t contextIndex);
    void TurnAway(boost::asio::ip::tcp::socket& socket);
    // The waiting connection that has waited longest, marked for eviction; empty when all are
    // busy. Called with the table locked; the session is locked (and so may be destroyed) only
    // after the table is unlocked, since a session's destructor removes it from the table.
    std::weak_ptr<HttpSession> LeastActiveSession();
    void ReportTurnedAway();

    IoContextPool& contexts_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer retryTimer_;
    const Options options_;
    const RequestRouter& router_;
    const ClientAddress& clientAddresses_;
    AccessLog* const accessLog_;
    Log& log_;
    std::uint16_t port_ = 0;

    // Only the acceptor's thread touches these.
    int reserveDescriptor_ = -1;
    std::uint64_t turnedAwayBusy_ = 0;
    std::uint64_t turnedAwayPerAddress_ = 0;
    std::uint64_t turnedAwayDescriptors_ = 0;
    std::uint64_t evicted_ = 0;
    std::string lastLimitedAddress_;
    std::chrono::steady_clock::time_point lastReport_{};
    std::chrono::steady_clock::time_point lastErrorReport_{};

    // Shared with the sessions' close callbacks, so a session that outlives the server (its
    // handler destroyed with the I/O context) still finds the table it removes itself from.
    struct Sessions {
        std::mutex mutex;
        struct Entry {
            std::weak_ptr<HttpSession> session;
            std::shared_ptr<HttpSession::Activity> activity;
        };
        std::map<std::uint64_t, Entry> open;
        std::unordered_map<std::string, std::size_t> perAddress;
        std::uint64_t nextIdentifier = 0;
        bool stopped = false;
    };
    std::shared_ptr<Sessions> sessions_ = std::make_shared<Sessions>();
    // Shared with the sessions for the same reason.
    std::shared_ptr<BodyBudget> bodyBudget_;
};

}  // namespace chompstop::server

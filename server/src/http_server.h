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

// Accepts connections and keeps count of them, in all and per client address. Past
// `max_connections`, or past `max_connections_per_address` from one address (trusted proxies
// excepted), a newcomer gets a short 503 and is closed at once, so neither a flood of sockets
// nor one client's slow or idle connections can keep others out. Out of file descriptors, a
// descriptor held in reserve is given up for a moment to answer the newcomer 503 as well;
// accepting never spins on an error that persists, it waits a moment and tries again.
class HttpServer {
public:
    struct Options {
        std::string bind_address;
        std::uint16_t port;
        std::size_t max_connections;
        std::size_t max_connections_per_address;  // 0: no limit
        HttpSession::Limits session_limits;
    };

    // `access_log` may be null (the log is off).
    HttpServer(IoContextPool& contexts, const Options& options, const RequestRouter& router,
               const ClientAddress& client_addresses, AccessLog* access_log, Log& log);
    ~HttpServer();

    std::uint16_t port() const { return port_; }
    std::string address() const;

    void start();

    // Stops accepting and closes idle connections; requests in progress are still answered.
    void stop();

private:
    void accept();
    void on_accept_error(const boost::system::error_code& error);
    bool answer_with_reserve_descriptor();
    void on_accepted(boost::asio::ip::tcp::socket socket, std::size_t context_index);
    void turn_away(boost::asio::ip::tcp::socket& socket);
    void report_turned_away();

    IoContextPool& contexts_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer retry_timer_;
    const Options options_;
    const RequestRouter& router_;
    const ClientAddress& client_addresses_;
    AccessLog* const access_log_;
    Log& log_;
    std::uint16_t port_ = 0;

    // Only the acceptor's thread touches these.
    int reserve_descriptor_ = -1;
    std::uint64_t turned_away_busy_ = 0;
    std::uint64_t turned_away_per_address_ = 0;
    std::uint64_t turned_away_descriptors_ = 0;
    std::string last_limited_address_;
    std::chrono::steady_clock::time_point last_report_{};
    std::chrono::steady_clock::time_point last_error_report_{};

    // Shared with the sessions' close callbacks, so a session that outlives the server (its
    // handler destroyed with the I/O context) still finds the table it removes itself from.
    struct Sessions {
        std::mutex mutex;
        std::map<std::uint64_t, std::weak_ptr<HttpSession>> open;
        std::unordered_map<std::string, std::size_t> per_address;
        std::uint64_t next_identifier = 0;
        bool stopped = false;
    };
    std::shared_ptr<Sessions> sessions_ = std::make_shared<Sessions>();
};

}  // namespace chompstop::server

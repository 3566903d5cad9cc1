#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "http_session.h"
#include "io_context_pool.h"
#include "log.h"
#include "request_router.h"

namespace chompstop::server {

// Accepts connections and keeps count of them. Past `max_connections` a newcomer gets a short
// 503 and is closed at once, so a flood of sockets cannot exhaust file descriptors or memory.
class HttpServer {
public:
    struct Options {
        std::string bind_address;
        std::uint16_t port;
        std::size_t max_connections;
        HttpSession::Limits session_limits;
        bool access_log;
    };

    HttpServer(IoContextPool& contexts, const Options& options, const RequestRouter& router, Log& log);

    std::uint16_t port() const { return port_; }
    std::string address() const;

    void start();

    // Stops accepting and closes idle connections; requests in progress are still answered.
    void stop();

private:
    void accept();
    void on_accepted(boost::asio::ip::tcp::socket socket);

    IoContextPool& contexts_;
    boost::asio::ip::tcp::acceptor acceptor_;
    const Options options_;
    const RequestRouter& router_;
    Log& log_;
    std::uint16_t port_ = 0;

    // Shared with the sessions' close callbacks, so a session that outlives the server (its
    // handler destroyed with the I/O context) still finds the table it removes itself from.
    struct Sessions {
        std::mutex mutex;
        std::map<std::uint64_t, std::weak_ptr<HttpSession>> open;
        std::uint64_t next_identifier = 0;
        bool stopped = false;
    };
    std::shared_ptr<Sessions> sessions_ = std::make_shared<Sessions>();
};

}  // namespace chompstop::server

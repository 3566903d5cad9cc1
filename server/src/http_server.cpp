#include "http_server.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>

#include <vector>

namespace chompstop::server {
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

HttpServer::HttpServer(IoContextPool& contexts, const Options& options, const RequestRouter& router, Log& log)
    : contexts_(contexts), acceptor_(contexts.main_context()), options_(options), router_(router), log_(log) {
    boost::system::error_code error;
    const auto address = asio::ip::make_address(options.bind_address, error);
    if (error) throw std::invalid_argument("--bind: \"" + options.bind_address + "\" is not an IP address");
    const tcp::endpoint endpoint(address, options.port);
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(asio::socket_base::reuse_address(true));
    acceptor_.bind(endpoint, error);
    if (error) {
        throw std::runtime_error("cannot listen on " + options.bind_address + ":" + std::to_string(options.port) +
                                 ": " + error.message());
    }
    acceptor_.listen(asio::socket_base::max_listen_connections);
    port_ = acceptor_.local_endpoint().port();
}

std::string HttpServer::address() const {
    const auto address = acceptor_.local_endpoint().address();
    const std::string text = address.to_string();
    return (address.is_v6() ? "[" + text + "]" : text) + ":" + std::to_string(port_);
}

void HttpServer::start() { accept(); }

void HttpServer::accept() {
    acceptor_.async_accept(contexts_.next_context(), [this](boost::system::error_code error, tcp::socket socket) {
        if (error == asio::error::operation_aborted || !acceptor_.is_open()) return;
        if (!error) on_accepted(std::move(socket));
        accept();
    });
}

void HttpServer::on_accepted(tcp::socket socket) {
    boost::system::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    std::unique_lock lock(sessions_->mutex);
    if (sessions_->stopped || sessions_->open.size() >= options_.max_connections) {
        lock.unlock();
        static constexpr std::string_view busy =
            "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\nRetry-After: 1\r\n\r\n";
        socket.non_blocking(true, ignored);
        socket.write_some(asio::buffer(busy), ignored);
        socket.close(ignored);
        return;
    }
    const std::uint64_t identifier = sessions_->next_identifier++;
    auto session = std::make_shared<HttpSession>(std::move(socket), router_, log_, options_.access_log,
                                                 options_.session_limits, [sessions = sessions_, identifier] {
                                                     const std::lock_guard guard(sessions->mutex);
                                                     sessions->open.erase(identifier);
                                                 });
    sessions_->open.emplace(identifier, session);
    lock.unlock();
    session->start();
}

void HttpServer::stop() {
    asio::post(acceptor_.get_executor(), [this] {
        boost::system::error_code ignored;
        acceptor_.close(ignored);
    });
    std::vector<std::shared_ptr<HttpSession>> open_sessions;
    {
        const std::lock_guard lock(sessions_->mutex);
        sessions_->stopped = true;
        for (auto& [identifier, session] : sessions_->open) {
            if (auto alive = session.lock()) open_sessions.push_back(std::move(alive));
        }
    }
    for (auto& session : open_sessions) session->shut_down();
}

}  // namespace chompstop::server

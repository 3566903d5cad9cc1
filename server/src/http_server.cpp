#include "http_server.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace chompstop::server {
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

constexpr std::string_view busy_response =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\nRetry-After: 1\r\n\r\n";

// How long accepting rests after an error that a retry at once would only repeat.
constexpr auto accept_retry_pause = std::chrono::milliseconds(100);
// Turned-away newcomers and accept errors are logged at most this often.
constexpr auto report_interval = std::chrono::seconds(1);

int open_reserve_descriptor() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

}  // namespace

HttpServer::HttpServer(IoContextPool& contexts, const Options& options, const RequestRouter& router,
                       const ClientAddress& client_addresses, AccessLog* access_log, Log& log)
    : contexts_(contexts),
      acceptor_(contexts.acceptor_context()),
      retry_timer_(contexts.acceptor_context()),
      options_(options),
      router_(router),
      client_addresses_(client_addresses),
      access_log_(access_log),
      log_(log) {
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
    reserve_descriptor_ = open_reserve_descriptor();
}

HttpServer::~HttpServer() {
    if (reserve_descriptor_ >= 0) ::close(reserve_descriptor_);
}

std::string HttpServer::address() const {
    const auto address = acceptor_.local_endpoint().address();
    const std::string text = address.to_string();
    return (address.is_v6() ? "[" + text + "]" : text) + ":" + std::to_string(port_);
}

void HttpServer::start() { accept(); }

void HttpServer::accept() {
    const std::size_t index = contexts_.next_index();
    acceptor_.async_accept(contexts_.context(index), [this, index](boost::system::error_code error, tcp::socket socket) {
        if (error == asio::error::operation_aborted || !acceptor_.is_open()) return;
        if (!error) {
            on_accepted(std::move(socket), index);
            accept();
            return;
        }
        on_accept_error(error);
    });
}

void HttpServer::on_accept_error(const boost::system::error_code& error) {
    const bool out_of_descriptors = error.value() == EMFILE || error.value() == ENFILE;
    if (out_of_descriptors && answer_with_reserve_descriptor()) {
        // One waiting newcomer got its 503; the next may be taken at once.
        report_turned_away();
        accept();
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - last_error_report_ >= report_interval) {
        last_error_report_ = now;
        log_.line("accepting a connection failed: " + error.message() +
                  (out_of_descriptors ? " (raise the open-file limit or lower max_connections)" : "") +
                  "; trying again shortly");
    }
    // The connection that failed is still waiting, so an immediate retry would fail the same
    // way in a busy loop.
    retry_timer_.expires_after(accept_retry_pause);
    retry_timer_.async_wait([this](const boost::system::error_code& wait_error) {
        if (wait_error || !acceptor_.is_open()) return;
        accept();
    });
}

bool HttpServer::answer_with_reserve_descriptor() {
    if (reserve_descriptor_ < 0) reserve_descriptor_ = open_reserve_descriptor();
    if (reserve_descriptor_ < 0) return false;
    ::close(reserve_descriptor_);
    reserve_descriptor_ = -1;
    const int connection = ::accept4(acceptor_.native_handle(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (connection >= 0) {
        [[maybe_unused]] const auto sent =
            ::send(connection, busy_response.data(), busy_response.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::close(connection);
        ++turned_away_descriptors_;
    }
    reserve_descriptor_ = open_reserve_descriptor();
    return connection >= 0 && reserve_descriptor_ >= 0;
}

void HttpServer::turn_away(tcp::socket& socket) {
    boost::system::error_code ignored;
    socket.non_blocking(true, ignored);
    socket.write_some(asio::buffer(busy_response), ignored);
    socket.close(ignored);
}

void HttpServer::report_turned_away() {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_report_ < report_interval) return;
    const std::uint64_t total = turned_away_busy_ + turned_away_per_address_ + turned_away_descriptors_;
    if (total == 0) return;
    last_report_ = now;
    std::string line = "turned away " + std::to_string(total) + " connections with 503:";
    if (turned_away_busy_) line += " " + std::to_string(turned_away_busy_) + " over max_connections;";
    if (turned_away_per_address_) {
        line += " " + std::to_string(turned_away_per_address_) + " over max_connections_per_address (last from " +
                last_limited_address_ + ");";
    }
    if (turned_away_descriptors_) {
        line += " " + std::to_string(turned_away_descriptors_) + " for want of file descriptors;";
    }
    line.pop_back();
    log_.line(line);
    turned_away_busy_ = turned_away_per_address_ = turned_away_descriptors_ = 0;
}

void HttpServer::on_accepted(tcp::socket socket, std::size_t context_index) {
    boost::system::error_code error;
    const auto peer = socket.remote_endpoint(error);
    if (error) return;  // already gone
    socket.set_option(tcp::no_delay(true), error);
    const auto address = ClientAddress::plain(peer.address());
    std::string key = address.to_string();
    const bool limit_per_address = options_.max_connections_per_address > 0 && !client_addresses_.trusts(address);
    std::unique_lock lock(sessions_->mutex);
    const bool busy = sessions_->stopped || sessions_->open.size() >= options_.max_connections;
    const auto counted = sessions_->per_address.find(key);
    const bool over_address_limit = limit_per_address && counted != sessions_->per_address.end() &&
                                    counted->second >= options_.max_connections_per_address;
    if (busy || over_address_limit) {
        lock.unlock();
        turn_away(socket);
        if (busy) {
            ++turned_away_busy_;
        } else {
            ++turned_away_per_address_;
            last_limited_address_ = std::move(key);
        }
        report_turned_away();
        return;
    }
    ++sessions_->per_address[key];
    const std::uint64_t identifier = sessions_->next_identifier++;
    // The session's I/O thread is the one of its context, so its log lines go to that slot.
    auto session = std::make_shared<HttpSession>(
        std::move(socket), router_, client_addresses_, access_log_, context_index, options_.session_limits,
        [sessions = sessions_, identifier, key = std::move(key)] {
            const std::lock_guard guard(sessions->mutex);
            sessions->open.erase(identifier);
            if (const auto found = sessions->per_address.find(key);
                found != sessions->per_address.end() && --found->second == 0) {
                sessions->per_address.erase(found);
            }
        });
    sessions_->open.emplace(identifier, session);
    lock.unlock();
    session->start();
    report_turned_away();
}

void HttpServer::stop() {
    asio::post(acceptor_.get_executor(), [this] {
        boost::system::error_code ignored;
        acceptor_.close(ignored);
        retry_timer_.cancel();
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

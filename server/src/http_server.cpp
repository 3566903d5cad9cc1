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

constexpr std::string_view busyResponse =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\nRetry-After: 1\r\n\r\n";

// How long accepting rests after an error that a retry at once would only repeat.
constexpr auto acceptRetryPause = std::chrono::milliseconds(100);
// Turned-away newcomers and accept errors are logged at most this often.
constexpr auto reportInterval = std::chrono::seconds(1);

int OpenReserveDescriptor() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

}  // namespace

HttpServer::HttpServer(IoContextPool& contexts, const Options& options, const RequestRouter& router,
                       const ClientAddress& clientAddresses, AccessLog* accessLog, Log& log)
    : contexts_(contexts),
      acceptor_(contexts.AcceptorContext()),
      retryTimer_(contexts.AcceptorContext()),
      options_(options),
      router_(router),
      clientAddresses_(clientAddresses),
      accessLog_(accessLog),
      log_(log),
      bodyBudget_(std::make_shared<BodyBudget>(options.maxBodyBytesInFlight)) {
    boost::system::error_code error;
    const auto address = asio::ip::make_address(options.bindAddress, error);
    if (error) throw std::invalid_argument("--bind: \"" + options.bindAddress + "\" is not an IP address");
    const tcp::endpoint endpoint(address, options.port);
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(asio::socket_base::reuse_address(true));
    acceptor_.bind(endpoint, error);
    if (error) {
        throw std::runtime_error("cannot listen on " + options.bindAddress + ":" + std::to_string(options.port) +
                                 ": " + error.message());
    }
    acceptor_.listen(asio::socket_base::max_listen_connections);
    port_ = acceptor_.local_endpoint().port();
    reserveDescriptor_ = OpenReserveDescriptor();
}

HttpServer::~HttpServer() {
    if (reserveDescriptor_ >= 0) ::close(reserveDescriptor_);
}

std::string HttpServer::Address() const {
    const auto address = acceptor_.local_endpoint().address();
    const std::string text = address.to_string();
    // Brackets keep an IPv6 address apart from its port: "::1" and 8080 give "[::1]:8080".
    return (address.is_v6() ? "[" + text + "]" : text) + ":" + std::to_string(port_);
}

void HttpServer::Start() { Accept(); }

void HttpServer::Accept() {
    // Chosen before anyone connects, since the new socket is created on this context; the index
    // travels along as the session's log slot.
    const std::size_t index = contexts_.NextIndex();
    acceptor_.async_accept(contexts_.Context(index), [this, index](boost::system::error_code error, tcp::socket socket) {
        // An accept that succeeded just before Stop() closed the acceptor carries no error, hence
        // the second test; either way the loop ends here.
        if (error == asio::error::operation_aborted || !acceptor_.is_open()) return;
        if (!error) {
            OnAccepted(std::move(socket), index);
            Accept();
            return;
        }
        OnAcceptError(error);
    });
}

void HttpServer::OnAcceptError(const boost::system::error_code& error) {
    const bool outOfDescriptors = error.value() == EMFILE || error.value() == ENFILE;
    if (outOfDescriptors && AnswerWithReserveDescriptor()) {
        // One waiting newcomer got its 503; the next may be taken at once.
        ReportTurnedAway();
        Accept();
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - lastErrorReport_ >= reportInterval) {
        lastErrorReport_ = now;
        log_.Line("accepting a connection failed: " + error.message() +
                  (outOfDescriptors ? " (raise the open-file limit or lower max_connections)" : "") +
                  "; trying again shortly");
    }
    // The connection that failed is still waiting, so an immediate retry would fail the same
    // way in a busy loop.
    retryTimer_.expires_after(acceptRetryPause);
    retryTimer_.async_wait([this](const boost::system::error_code& waitError) {
        if (waitError || !acceptor_.is_open()) return;
        Accept();
    });
}

// True only if a newcomer was accepted and the reserve is held again; otherwise the caller pauses
// before the next accept.
bool HttpServer::AnswerWithReserveDescriptor() {
    if (reserveDescriptor_ < 0) reserveDescriptor_ = OpenReserveDescriptor();
    if (reserveDescriptor_ < 0) return false;
    ::close(reserveDescriptor_);
    reserveDescriptor_ = -1;
    const int connection = ::accept4(acceptor_.native_handle(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (connection >= 0) {
        // The flags keep a vanished peer from raising SIGPIPE and a full buffer from blocking the
        // thread. The result is ignored, as the connection closes either way.
        [[maybe_unused]] const auto sent =
            ::send(connection, busyResponse.data(), busyResponse.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::close(connection);
        ++turnedAwayDescriptors_;
    }
    // Another thread may have taken the freed descriptor meanwhile; the field is then -1 and the
    // next call tries to open it again.
    reserveDescriptor_ = OpenReserveDescriptor();
    return connection >= 0 && reserveDescriptor_ >= 0;
}

void HttpServer::TurnAway(tcp::socket& socket) {
    boost::system::error_code ignored;
    socket.non_blocking(true, ignored);
    socket.write_some(asio::buffer(busyResponse), ignored);
    socket.close(ignored);
}

std::weak_ptr<HttpSession> HttpServer::LeastActiveSession() {
    const Sessions::Entry* oldest = nullptr;
    std::int64_t oldestSince = 0;
    for (const auto& [identifier, entry] : sessions_->open) {
        const HttpSession::Activity& activity = *entry.activity;
        if (activity.markedForEviction.load(std::memory_order_relaxed)) continue;
        const std::int64_t since = activity.waitingSince.load(std::memory_order_relaxed);
        if (since != 0 && (!oldest || since < oldestSince)) {
            oldest = &entry;
            oldestSince = since;
        }
    }
    if (!oldest) return {};
    oldest->activity->markedForEviction.store(true, std::memory_order_relaxed);
    return oldest->session;
}

void HttpServer::ReportTurnedAway() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastReport_ < reportInterval) return;
    const std::uint64_t total = turnedAwayBusy_ + turnedAwayPerAddress_ + turnedAwayDescriptors_;
    if (total == 0 && evicted_ == 0) return;
    lastReport_ = now;
    if (evicted_ > 0) {
        log_.Line("closed " + std::to_string(evicted_) +
                  " waiting connections (idle longest or slowest with their heads) to admit newcomers past "
                  "max_connections");
        evicted_ = 0;
    }
    if (total == 0) return;
    std::string line = "turned away " + std::to_string(total) + " connections with 503:";
    if (turnedAwayBusy_) line += " " + std::to_string(turnedAwayBusy_) + " over max_connections;";
    if (turnedAwayPerAddress_) {
        line += " " + std::to_string(turnedAwayPerAddress_) + " over max_connections_per_address (last from " +
                lastLimitedAddress_ + ");";
    }
    if (turnedAwayDescriptors_) {
        line += " " + std::to_string(turnedAwayDescriptors_) + " for want of file descriptors;";
    }
    line.pop_back();
    log_.Line(line);
    turnedAwayBusy_ = turnedAwayPerAddress_ = turnedAwayDescriptors_ = 0;
}

void HttpServer::OnAccepted(tcp::socket socket, std::size_t contextIndex) {
    boost::system::error_code error;
    const auto peer = socket.remote_endpoint(error);
    if (error) return;  // already gone
    socket.set_option(tcp::no_delay(true), error);
    const auto address = ClientAddress::Plain(peer.address());
    std::string key = address.to_string();
    const bool limitPerAddress = options_.maxConnectionsPerAddress > 0 && !clientAddresses_.Trusts(address);
    std::unique_lock lock(sessions_->mutex);
    const auto counted = sessions_->perAddress.find(key);
    const bool overAddressLimit = limitPerAddress && counted != sessions_->perAddress.end() &&
                                    counted->second >= options_.maxConnectionsPerAddress;
    bool busy = sessions_->stopped;
    std::weak_ptr<HttpSession> victim;
    if (!busy && !overAddressLimit && sessions_->open.size() >= options_.maxConnections) {
        // The table is full: the connection that has done least makes room, if any is waiting.
        victim = LeastActiveSession();
        busy = victim.expired();
    }
    if (busy || overAddressLimit) {
        lock.unlock();
        victim.reset();
        TurnAway(socket);
        if (busy) {
            ++turnedAwayBusy_;
        } else {
            ++turnedAwayPerAddress_;
            lastLimitedAddress_ = std::move(key);
        }
        ReportTurnedAway();
        return;
    }
    ++sessions_->perAddress[key];
    const std::uint64_t identifier = sessions_->nextIdentifier++;
    // The session's I/O thread is the one of its context, so its log lines go to that slot.
    auto session = std::make_shared<HttpSession>(
        std::move(socket), router_, clientAddresses_, accessLog_, contextIndex, options_.sessionLimits, bodyBudget_,
        [sessions = sessions_, identifier, key = std::move(key)] {
            const std::lock_guard guard(sessions->mutex);
            sessions->open.erase(identifier);
            if (const auto found = sessions->perAddress.find(key);
                found != sessions->perAddress.end() && --found->second == 0) {
                sessions->perAddress.erase(found);
            }
        });
    sessions_->open.emplace(identifier, Sessions::Entry{session, session->ActivityOf()});
    lock.unlock();
    if (auto evicted = victim.lock()) {
        evicted->Evict();
        ++evicted_;
    }
    session->Start();
    ReportTurnedAway();
}

void HttpServer::Stop() {
    asio::post(acceptor_.get_executor(), [this] {
        boost::system::error_code ignored;
        acceptor_.close(ignored);
        retryTimer_.cancel();
    });
    std::vector<std::shared_ptr<HttpSession>> openSessions;
    {
        const std::lock_guard lock(sessions_->mutex);
        sessions_->stopped = true;
        for (auto& [identifier, entry] : sessions_->open) {
            if (auto alive = entry.session.lock()) openSessions.push_back(std::move(alive));
        }
    }
    for (auto& session : openSessions) session->ShutDown();
}

}  // namespace chompstop::server

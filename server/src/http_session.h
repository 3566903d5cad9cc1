#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "access_log.h"
#include "body_budget.h"
#include "client_address.h"
#include "reply.h"
#include "request_router.h"

namespace chompstop::server {

// One client connection: reads requests one after another (keep-alive), hands each to the
// router and writes its reply. Everything of a session runs on the one thread of its I/O
// context; a reply that the writer thread produces is posted back onto it.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    struct Limits {
        std::size_t maxHeaderBytes;
        // From the first byte of a request (or from the connection's start) until its head is in.
        std::chrono::seconds requestTimeout;
        // How long a kept-alive connection may wait, idle, for its next request.
        std::chrono::seconds keepAliveTimeout;
        // Once a head's or a body's first bytes are in, the rest must follow at this rate on
        // average after the grace period; 0: no minimum.
        std::size_t minBytesPerSecond = 0;
        std::chrono::seconds rateGrace{2};
    };

    // `accessLog` may be null (the log is off); `logSlot` is this session's I/O thread.
    // `bodyBudget` bounds the bytes of bodies all sessions receive at once.
    HttpSession(boost::asio::ip::tcp::socket socket, const RequestRouter& router, const ClientAddress& clientAddress,
                AccessLog* accessLog, std::size_t logSlot, Limits limits, std::shared_ptr<BodyBudget> bodyBudget,
                std::function<void()> onClosed);
    ~HttpSession();

    void Start();

    // Closes the connection if it is waiting for a request; a request in progress is finished
    // and answered first, and the connection closes after it.
    void ShutDown();

    // What the acceptor's thread reads of a connection to choose one to close for a newcomer,
    // kept apart from the session so that reading it never holds the session itself.
    struct Activity {
        // Since when (steady-clock ticks) the connection has been waiting for a request, idle
        // or with a head not yet whole; 0 while it is busy with one.
        std::atomic<std::int64_t> waitingSince{0};
        // Chosen to make room already (the acceptor's thread alone sets it).
        std::atomic<bool> markedForEviction{false};
    };
    const std::shared_ptr<Activity>& ActivityOf() const { return activity_; }

    // Closes the connection if it is still waiting for a request, to make room for a newcomer;
    // one that has begun a request in the meantime is left to finish it.
    void Evict();

private:
    using TextResponse = boost::beast::http::response<boost::beast::http::string_body>;
    using FileResponse = boost::beast::http::response<boost::beast::http::file_body>;

    void ReadRequest(bool freshConnection);
    // Between requests a connection waits for the reactor to say it is readable, never reading
    // ahead of it: every waiting connection is then served in the order its request came.
    void WaitForRequest();
    void OnReadable(boost::beast::error_code error);
    // The keep-alive deadline has a timer of its own, set once per deadline rather than once
    // per request.
    void ArmIdleTimer(std::chrono::steady_clock::time_point at);
    void OnIdleTimer();
    void ReadHead();
    void ReadHeadPart();
    void OnHead(boost::beast::error_code error);
    void ReadBody();
    void ReadBodyPart();
    void OnBody(boost::beast::error_code error);
    // When the next bytes must have arrived for the average since `rateStart` to stay at the
    // minimum rate, and never after `cap`.
    std::chrono::steady_clock::time_point RateDeadline(std::chrono::steady_clock::time_point rateStart,
                                                       std::uint64_t bytes,
                                                       std::chrono::steady_clock::time_point cap) const;
    template <class Request>
    void Route(const Request& request, std::string_view target, std::string_view host, std::string_view body);
    void AnswerBadRequest(boost::beast::error_code error);
    void Send(Reply reply, bool keepAlive, bool headRequest, unsigned version);
    void SendBoard(std::shared_ptr<const RenderedBoard> board, bool keepAlive);
    void OnWritten(boost::beast::error_code error, bool keepAlive);
    void Linger();
    void Drain();
    void LogRequest(unsigned status, std::uint64_t bytes);
    void Close();

    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::empty_body>> parser_;
    // Takes over from parser_ for a request with a body (a round's replay).
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> bodyParser_;
    std::variant<std::monostate, TextResponse, FileResponse> response_;
    const RequestRouter& router_;
    const ClientAddress& clientAddresses_;
    AccessLog* const accessLog_;
    const std::size_t logSlot_;
    const Limits limits_;
    std::shared_ptr<BodyBudget> bodyBudget_;
    std::optional<BodyBudget::Reservation> bodyReservation_;
    std::function<void()> onClosed_;
    boost::asio::ip::address peer_;
    std::string peerText_;
    std::string clientAddress_;  // of the current request: the peer, or whom a trusted proxy names
    std::string logTarget_;
    std::string logMethod_;
    std::chrono::steady_clock::time_point requestStarted_;
    // The head or body being read: when its deadline runs out at the latest, when its first
    // bytes came, and how many have come.
    std::chrono::steady_clock::time_point readCap_;
    std::chrono::steady_clock::time_point readStarted_;
    std::uint64_t bytesRead_ = 0;
    bool waitingForRequest_ = false;
    // Idle between requests since idleSince_; the idle timer is armed.
    boost::asio::steady_timer idleTimer_;
    std::chrono::steady_clock::time_point idleSince_;
    bool idle_ = false;
    bool idleTimerArmed_ = false;
    // The answer refuses a body that was left unread; the connection lingers before it closes.
    bool unreadBody_ = false;
    std::uint64_t lingeredBytes_ = 0;
    std::shared_ptr<Activity> activity_ = std::make_shared<Activity>();
    bool shuttingDown_ = false;
    bool closed_ = false;
};

}  // namespace chompstop::server

#include "http_session.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include "game/replay/round_record.h"
#include "request_head.h"

namespace chompstop::server {
namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;

namespace {

// What one read asks for while a connection waits for its next request; a request of this
// service is far smaller.
constexpr std::size_t readSize = 4096;
// After refusing a body unread: how long, and how much of it, is read and dropped before closing.
constexpr auto lingerTime = std::chrono::seconds(2);
constexpr std::uint64_t maxLingerBytes = 1 << 20;

}  // namespace

HttpSession::HttpSession(asio::ip::tcp::socket socket, const RequestRouter& router,
                         const ClientAddress& clientAddresses, AccessLog* accessLog, std::size_t logSlot,
                         Limits limits, std::shared_ptr<BodyBudget> bodyBudget, std::function<void()> onClosed)
    : stream_(std::move(socket)),
      router_(router),
      clientAddresses_(clientAddresses),
      accessLog_(accessLog),
      logSlot_(logSlot),
      limits_(limits),
      bodyBudget_(std::move(bodyBudget)),
      onClosed_(std::move(onClosed)),
      idleTimer_(stream_.get_executor()) {
    beast::error_code error;
    // Reads between requests and writes of the board are tried at once and fall back to waiting
    // only when the socket is not ready.
    stream_.socket().non_blocking(true, error);
    const auto endpoint = stream_.socket().remote_endpoint(error);
    if (!error) {
        peer_ = ClientAddress::Plain(endpoint.address());
        peerText_ = peer_.to_string();
    } else {
        peerText_ = "unknown";
    }
    clientAddress_ = peerText_;
}

HttpSession::~HttpSession() {
    if (onClosed_) onClosed_();
}

void HttpSession::Start() {
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->ReadRequest(true); });
}

void HttpSession::ShutDown() {
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] {
        self->shuttingDown_ = true;
        if (self->waitingForRequest_) self->Close();
    });
}

void HttpSession::Evict() {
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] {
        if (self->waitingForRequest_ && !self->closed_) {
            self->Close();
        } else {
            self->activity_->markedForEviction.store(false, std::memory_order_relaxed);
        }
    });
}

void HttpSession::ReadRequest(bool freshConnection) {
    if (shuttingDown_) {
        Close();
        return;
    }
    parser_.emplace();
    bodyParser_.reset();
    bodyReservation_.reset();
    parser_->header_limit(static_cast<std::uint32_t>(limits_.maxHeaderBytes));
    // Only a round's replay has a body. What a body announces is judged once the head is in
    // (OnHead), so the parser itself sets no limit.
    parser_->body_limit(boost::none);
    waitingForRequest_ = true;
    // A fresh connection has waited since it was accepted, which is about now.
    activity_->waitingSince.store(std::chrono::steady_clock::now().time_since_epoch().count(),
                                  std::memory_order_relaxed);
    if (freshConnection || buffer_.size() > 0) {
        ReadHead();
        return;
    }
    // Idle between requests: the keep-alive wait runs until the next request's first byte,
    // then the head has its own, shorter deadline. A client that dribbles a byte now and then
    // is cut off like one that sends nothing.
    idle_ = true;
    idleSince_ = std::chrono::steady_clock::now();
    if (!idleTimerArmed_) ArmIdleTimer(idleSince_ + limits_.keepAliveTimeout);
    WaitForRequest();
}

void HttpSession::WaitForRequest() {
    // Reading at once would often find the next request already there, and such a connection
    // would be served again and again ahead of those the reactor reports, a few at a time:
    // with thousands of connections some waited seconds. Waiting for the reactor serves every
    // connection in turn.
    stream_.socket().async_wait(asio::ip::tcp::socket::wait_read,
                                [self = shared_from_this()](beast::error_code error) { self->OnReadable(error); });
}

void HttpSession::OnReadable(beast::error_code error) {
    if (!error && !closed_) {
        const std::size_t count = stream_.socket().read_some(buffer_.prepare(readSize), error);
        if (error == asio::error::would_block || error == asio::error::try_again) {
            WaitForRequest();
            return;
        }
        buffer_.commit(count);
    }
    idle_ = false;
    if (error || closed_) {
        OnHead(error ? error : asio::error::operation_aborted);
        return;
    }
    ReadHead();
}

void HttpSession::ArmIdleTimer(std::chrono::steady_clock::time_point at) {
    idleTimerArmed_ = true;
    idleTimer_.expires_at(at);
    idleTimer_.async_wait([self = shared_from_this()](beast::error_code error) {
        self->idleTimerArmed_ = false;
        if (!error) self->OnIdleTimer();
    });
}

void HttpSession::OnIdleTimer() {
    // A connection busy with a request has no keep-alive deadline; the next wait sets one.
    if (closed_ || !idle_) return;
    const auto due = idleSince_ + limits_.keepAliveTimeout;
    if (std::chrono::steady_clock::now() >= due) {
        Close();
        return;
    }
    // It was armed for an earlier wait, and the connection has been busy since.
    ArmIdleTimer(due);
}

void HttpSession::ReadHead() {
    const auto now = std::chrono::steady_clock::now();
    readCap_ = now + limits_.requestTimeout;
    readStarted_ = now;
    bytesRead_ = 0;
    // Until the first bytes are in only the deadline counts: a fresh connection may be a
    // browser's, opened ahead of its first request.
    stream_.expires_at(buffer_.size() > 0 ? RateDeadline(now, 0, readCap_) : readCap_);
    ReadHeadPart();
}

std::chrono::steady_clock::time_point HttpSession::RateDeadline(std::chrono::steady_clock::time_point rateStart,
                                                                std::uint64_t bytes,
                                                                std::chrono::steady_clock::time_point cap) const {
    if (limits_.minBytesPerSecond == 0) return cap;
    const auto earned = std::chrono::microseconds(bytes * 1000000 / limits_.minBytesPerSecond);
    return std::min(cap, rateStart + limits_.rateGrace +
                             std::chrono::duration_cast<std::chrono::steady_clock::duration>(earned));
}

void HttpSession::ReadHeadPart() {
    // The parser takes a head only whole, so it is fed by hand: what has come so far is offered
    // to it, and the next bytes are awaited under a deadline that keeps to the minimum rate.
    if (buffer_.size() > 0) {
        beast::error_code error;
        const std::size_t used = parser_->put(buffer_.data(), error);
        buffer_.consume(used);
        if (error == http::error::need_more) error = {};
        if (error || parser_->is_header_done()) {
            OnHead(error);
            return;
        }
    }
    stream_.async_read_some(buffer_.prepare(readSize), [self = shared_from_this()](beast::error_code error,
                                                                                   std::size_t count) {
        self->buffer_.commit(count);
        if (error) {
            self->OnHead(error);
            return;
        }
        if (self->bytesRead_ == 0) self->readStarted_ = std::chrono::steady_clock::now();
        self->bytesRead_ += count;
        // A head that trickles in (a few bytes now and then, to hold the connection) is cut off
        // as soon as it falls below the minimum rate.
        self->stream_.expires_at(self->RateDeadline(self->readStarted_, self->bytesRead_, self->readCap_));
        self->ReadHeadPart();
    });
}

void HttpSession::OnHead(beast::error_code error) {
    waitingForRequest_ = false;
    activity_->waitingSince.store(0, std::memory_order_relaxed);
    // A request that arrived just as ShutDown() closed the connection is dropped unread: it
    // can no longer be answered, so it must not be stored either.
    if (closed_) return;
    if (error == http::error::end_of_stream || error == beast::error::timeout ||
        error == asio::error::operation_aborted || error == asio::error::connection_reset ||
        error == asio::error::eof) {
        Close();
        return;
    }
    if (error) {
        AnswerBadRequest(error);
        return;
    }
    stream_.expires_never();
    requestStarted_ = std::chrono::steady_clock::now();
    const auto& request = parser_->get();
    clientAddress_ = clientAddresses_.HasTrustedProxies() ? clientAddresses_.Of(peer_, request) : peerText_;
    if (accessLog_) {
        logMethod_.assign(request.method_string());
        router_.RedactInto(logTarget_, request.target());
    }
    const RequestHead head(request);
    if (!head.Problem().empty()) {
        // The rest of the connection cannot be trusted to start where this request ends.
        Send(Reply::Text(http::status::bad_request, "Bad Request: " + std::string(head.Problem()) + "\n"), false,
             false, request.version());
        return;
    }
    // Anything announcing more than a record can hold is answered 413 as soon as its head is
    // in, without reading on.
    const auto announced = parser_->content_length();
    const bool tooLarge = announced && *announced > game::RoundRecord::MaxBytes;
    if (!tooLarge && router_.TakesBody(request.method(), head.Target())) {
        ReadBody();
        return;
    }
    if (!parser_->is_done()) {
        // A body the service does not take. A POST that no request of the service answers (a
        // replay under a wrong code, say) is told so, as without a body: a 413 would read as
        // "this record is too large" where the truth is "nothing here". Either way the body
        // stays unread and the connection closes.
        if (request.method() == http::verb::post) {
            auto outcome = router_.Route(request.method(), head.Target(), clientAddress_, {}, {}, head.Host(), {});
            if (auto* reply = std::get_if<Reply>(&outcome); reply && reply->status != http::status::ok) {
                unreadBody_ = true;
                Send(std::move(*reply), false, false, request.version());
                return;
            }
        }
        unreadBody_ = true;
        Send(Reply::Text(http::status::payload_too_large, "Payload Too Large\n"), false, false, request.version());
        return;
    }
    Route(request, head.Target(), head.Host(), {});
}

void HttpSession::ReadBody() {
    bodyParser_.emplace(std::move(*parser_));
    bodyParser_->body_limit(game::RoundRecord::MaxBytes);
    const auto& request = bodyParser_->get();
    // The body is read into memory of its announced length; past the budget it is refused
    // before any of it is read. A length above the limit is refused by the parser with 413.
    const std::uint64_t length = bodyParser_->content_length().value_or(0);
    if (length <= game::RoundRecord::MaxBytes) {
        bodyReservation_ = bodyBudget_->Reserve(static_cast<std::size_t>(length));
        if (!bodyReservation_) {
            Reply reply = Reply::Text(http::status::service_unavailable,
                                      "Busy: too many request bodies are arriving at once; try again shortly.\n");
            reply.headers.emplace_back(http::field::retry_after, "1");
            unreadBody_ = true;
            Send(std::move(reply), false, false, request.version());
            return;
        }
    }
    // The body has as long to arrive as a head, and must keep to the same minimum rate.
    const auto now = std::chrono::steady_clock::now();
    readCap_ = now + limits_.requestTimeout;
    readStarted_ = now;
    bytesRead_ = 0;
    stream_.expires_at(RateDeadline(now, 0, readCap_));
    ReadBodyPart();
}

void HttpSession::ReadBodyPart() {
    http::async_read_some(stream_, buffer_, *bodyParser_,
                          [self = shared_from_this()](beast::error_code error, std::size_t count) {
        if (error || self->bodyParser_->is_done()) {
            self->OnBody(error);
            return;
        }
        self->bytesRead_ += count;
        self->stream_.expires_at(self->RateDeadline(self->readStarted_, self->bytesRead_, self->readCap_));
        self->ReadBodyPart();
    });
}

void HttpSession::OnBody(beast::error_code error) {
    stream_.expires_never();
    if (error == beast::error::timeout || error == asio::error::operation_aborted ||
        error == asio::error::connection_reset || error == asio::error::eof || error == http::error::end_of_stream ||
        closed_) {
        bodyParser_.reset();
        bodyReservation_.reset();
        Close();
        return;
    }
    const auto& request = bodyParser_->get();
    if (error) {
        const bool tooLarge = error == http::error::body_limit;
        Send(tooLarge ? Reply::Text(http::status::payload_too_large, "Payload Too Large\n")
                      : Reply::Text(http::status::bad_request, "Bad Request\n"),
             false, false, request.version());
        return;
    }
    // The request's target and host are re-read from the request now held by the body parser.
    const RequestHead head(request);
    Route(request, head.Target(), head.Host(), request.body());
    // The router has taken a copy of the body (or answered already); its memory goes back.
    std::string().swap(bodyParser_->get().body());
    bodyReservation_.reset();
}

template <class Request>
void HttpSession::Route(const Request& request, std::string_view target, std::string_view host, std::string_view body) {
    const bool keepAlive = request.keep_alive();
    const bool headRequest = request.method() == http::verb::head;
    const unsigned version = request.version();
    const auto header = [&](http::field field) -> std::optional<std::string_view> {
        const auto found = request.find(field);
        if (found == request.end()) return std::nullopt;
        return found->value();
    };
    OriginPolicy::Signals page;
    page.origin = header(http::field::origin);
    page.referer = header(http::field::referer);
    page.userAgent = header(http::field::user_agent);
    if (const auto found = request.find("Sec-Fetch-Site"); found != request.end()) page.fetchSite = found->value();
    auto outcome = router_.Route(request.method(), target, clientAddress_, StaticFiles::Request::Of(request), page,
                                 host, body);
    if (auto* reply = std::get_if<Reply>(&outcome)) {
        Send(std::move(*reply), keepAlive, headRequest, version);
        return;
    }
    auto executor = stream_.get_executor();
    // The work guard keeps the I/O threads running while an add waits for its commit (or a
    // replay for its verification), so a graceful shutdown still answers it.
    RequestRouter::Deliver deliver = [self = shared_from_this(), executor, guard = asio::make_work_guard(executor),
                                      keepAlive, headRequest, version](Reply reply) mutable {
        asio::dispatch(executor, [self, reply = std::move(reply), keepAlive, headRequest, version]() mutable {
            self->Send(std::move(reply), keepAlive, headRequest, version);
        });
        guard.reset();
    };
    if (auto* deferred = std::get_if<RequestRouter::Deferred>(&outcome)) {
        (*deferred)(std::move(deliver));
        return;
    }
    router_.Submit(std::move(std::get<Submission>(outcome)), std::move(deliver));
}

void HttpSession::AnswerBadRequest(beast::error_code error) {
    Reply reply;
    if (error == http::error::header_limit) {
        reply = Reply::Text(http::status::request_header_fields_too_large, "Request Header Fields Too Large\n");
    } else if (error == http::error::body_limit) {
        reply = Reply::Text(http::status::payload_too_large, "Payload Too Large\n");
    } else {
        reply = Reply::Text(http::status::bad_request, "Bad Request\n");
    }
    clientAddress_ = peerText_;
    if (accessLog_) {
        logMethod_ = "-";
        logTarget_ = "(unreadable request: " + error.message() + ")";
    }
    requestStarted_ = std::chrono::steady_clock::now();
    Send(std::move(reply), false, false, 11);
}

void HttpSession::Send(Reply reply, bool keepAlive, bool headRequest, unsigned version) {
    keepAlive = keepAlive && !shuttingDown_;
    const unsigned status = static_cast<unsigned>(reply.status);
    if (reply.board && !headRequest && version == 11) {
        // The board's response is ready-made; only HEAD and HTTP/1.0 need one built.
        if (accessLog_) LogRequest(status, reply.board->body.size());
        SendBoard(std::move(reply.board), keepAlive);
        return;
    }
    if (reply.board) {
        reply.body = reply.board->body;
        reply.headers.emplace_back(http::field::cache_control, "no-store");
    }
    auto prepare = [&](auto& response) {
        response.result(reply.status);
        response.version(11);
        response.set(http::field::content_type, reply.contentType);
        // No reply of ours is ever to be read as another type than the one it names.
        response.set("X-Content-Type-Options", "nosniff");
        for (const auto& [field, value] : reply.headers) response.set(field, value);
        response.keep_alive(keepAlive);
        // Persistence is the default only from HTTP/1.1 on; an HTTP/1.0 client that asked to
        // keep the connection learns that it may.
        if (keepAlive && version < 11) response.set(http::field::connection, "keep-alive");
    };
    const std::uint64_t bytes = reply.file ? reply.file->size() : reply.body.size();
    if (reply.file && !headRequest) {
        auto& response = response_.emplace<FileResponse>();
        prepare(response);
        response.body() = std::move(*reply.file);
        response.prepare_payload();
    } else {
        auto& response = response_.emplace<TextResponse>();
        prepare(response);
        if (reply.status == http::status::not_modified) {
            // A 304 has no body; a length here would have to be that of the body it stands for.
        } else if (headRequest) {
            // A HEAD answer carries the length of the body it leaves out.
            response.content_length(bytes);
        } else {
            response.body() = std::move(reply.body);
            response.prepare_payload();
        }
    }
    if (accessLog_) LogRequest(status, bytes);
    stream_.expires_after(limits_.requestTimeout);
    std::visit(
        [&](auto& response) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(response)>, std::monostate>) {
                http::async_write(stream_, response,
                                  [self = shared_from_this(), keepAlive](beast::error_code error, std::size_t) {
                                      self->OnWritten(error, keepAlive);
                                  });
            }
        },
        response_);
}

void HttpSession::SendBoard(std::shared_ptr<const RenderedBoard> board, bool keepAlive) {
    const std::string& bytes = keepAlive ? board->keepAliveResponse : board->closingResponse;
    // The board is small and the socket's buffer nearly always takes it whole at once, with no
    // deadline to set; only what it did not take is waited for.
    beast::error_code error;
    const std::size_t sent = stream_.socket().write_some(asio::buffer(bytes), error);
    if (error != asio::error::would_block && error != asio::error::try_again && (error || sent == bytes.size())) {
        if (buffer_.size() == 0 || error) {
            OnWritten(error, keepAlive);
        } else {
            // The client sent more requests at once; they are answered from a fresh handler so
            // that a long run of them does not deepen the stack.
            asio::post(stream_.get_executor(),
                       [self = shared_from_this(), keepAlive] { self->OnWritten({}, keepAlive); });
        }
        return;
    }
    const std::size_t done = error ? 0 : sent;
    stream_.expires_after(limits_.requestTimeout);
    boost::asio::async_write(stream_, asio::buffer(bytes) + done,
                             [self = shared_from_this(), board = std::move(board), keepAlive](
                                 beast::error_code error, std::size_t) { self->OnWritten(error, keepAlive); });
}

void HttpSession::OnWritten(beast::error_code error, bool keepAlive) {
    response_.emplace<std::monostate>();
    if (!error && unreadBody_) {
        Linger();
        return;
    }
    if (error || !keepAlive) {
        Close();
        return;
    }
    ReadRequest(false);
}

void HttpSession::Linger() {
    // The client may still be sending the body this answer refused. Closing a socket with
    // unread bytes resets the connection, and a reset can reach the client before it has read
    // the answer; so the answer is followed by the end of our side, and what the client still
    // sends is read and dropped for a moment. The connection counts as waiting meanwhile, so a
    // newcomer may take its place.
    unreadBody_ = false;
    beast::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    stream_.expires_after(lingerTime);
    lingeredBytes_ = 0;
    waitingForRequest_ = true;
    activity_->waitingSince.store(std::chrono::steady_clock::now().time_since_epoch().count(),
                                  std::memory_order_relaxed);
    Drain();
}

void HttpSession::Drain() {
    stream_.async_read_some(buffer_.prepare(readSize), [self = shared_from_this()](beast::error_code error,
                                                                                   std::size_t count) {
        self->buffer_.commit(count);
        self->buffer_.consume(self->buffer_.size());
        self->lingeredBytes_ += count;
        if (error || self->closed_ || self->lingeredBytes_ > maxLingerBytes) {
            if (!self->closed_) self->Close();
            return;
        }
        self->Drain();
    });
}

void HttpSession::LogRequest(unsigned status, std::uint64_t bytes) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - requestStarted_)
                             .count();
    accessLog_->AppendRequest(logSlot_, clientAddress_, logMethod_, logTarget_, status, bytes, elapsed);
}

void HttpSession::Close() {
    closed_ = true;
    idleTimer_.cancel();
    beast::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    stream_.socket().close(ignored);
}

}  // namespace chompstop::server

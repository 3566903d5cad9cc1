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
constexpr std::size_t read_size = 4096;

}  // namespace

HttpSession::HttpSession(asio::ip::tcp::socket socket, const RequestRouter& router,
                         const ClientAddress& client_addresses, AccessLog* access_log, std::size_t log_slot,
                         Limits limits, std::function<void()> on_closed)
    : stream_(std::move(socket)),
      router_(router),
      client_addresses_(client_addresses),
      access_log_(access_log),
      log_slot_(log_slot),
      limits_(limits),
      on_closed_(std::move(on_closed)) {
    beast::error_code error;
    const auto endpoint = stream_.socket().remote_endpoint(error);
    if (!error) {
        peer_ = ClientAddress::plain(endpoint.address());
        peer_text_ = peer_.to_string();
    } else {
        peer_text_ = "unknown";
    }
    client_address_ = peer_text_;
}

HttpSession::~HttpSession() {
    if (on_closed_) on_closed_();
}

void HttpSession::start() {
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->read_request(true); });
}

void HttpSession::shut_down() {
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] {
        self->shutting_down_ = true;
        if (self->waiting_for_request_) self->close();
    });
}

void HttpSession::read_request(bool fresh_connection) {
    if (shutting_down_) {
        close();
        return;
    }
    parser_.emplace();
    body_parser_.reset();
    parser_->header_limit(static_cast<std::uint32_t>(limits_.max_header_bytes));
    // Only a round's replay has a body. Anything announcing more than a record can hold is
    // answered 413 as soon as its head is in, without reading on.
    parser_->body_limit(game::RoundRecord::MaxBytes);
    waiting_for_request_ = true;
    if (fresh_connection || buffer_.size() > 0) {
        read_head();
        return;
    }
    // Idle between requests: the keep-alive wait runs until the next request's first byte,
    // then the head has its own, shorter deadline. A client that dribbles a byte now and then
    // is cut off like one that sends nothing.
    stream_.expires_after(limits_.keep_alive_timeout);
    stream_.async_read_some(buffer_.prepare(read_size),
                            [self = shared_from_this()](beast::error_code error, std::size_t count) {
                                self->buffer_.commit(count);
                                if (error) {
                                    self->on_head(error);
                                    return;
                                }
                                self->read_head();
                            });
}

void HttpSession::read_head() {
    stream_.expires_after(limits_.request_timeout);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code error, std::size_t) { self->on_head(error); });
}

void HttpSession::on_head(beast::error_code error) {
    waiting_for_request_ = false;
    // A request that arrived just as shut_down() closed the connection is dropped unread: it
    // can no longer be answered, so it must not be stored either.
    if (closed_) return;
    if (error == http::error::end_of_stream || error == beast::error::timeout ||
        error == asio::error::operation_aborted || error == asio::error::connection_reset ||
        error == asio::error::eof) {
        close();
        return;
    }
    if (error) {
        answer_bad_request(error);
        return;
    }
    stream_.expires_never();
    request_started_ = std::chrono::steady_clock::now();
    const auto& request = parser_->get();
    client_address_ = client_addresses_.has_trusted_proxies() ? client_addresses_.of(peer_, request) : peer_text_;
    if (access_log_) {
        log_method_.assign(request.method_string());
        router_.redact_into(log_target_, request.target());
    }
    const RequestHead head(request);
    if (!head.problem().empty()) {
        // The rest of the connection cannot be trusted to start where this request ends.
        send(Reply::text(http::status::bad_request, "Bad Request: " + std::string(head.problem()) + "\n"), false,
             false, request.version());
        return;
    }
    if (router_.takes_body(request.method(), head.target())) {
        read_body();
        return;
    }
    if (!parser_->is_done()) {
        send(Reply::text(http::status::payload_too_large, "Payload Too Large\n"), false, false, request.version());
        return;
    }
    route(request, head.target(), head.host(), {});
}

void HttpSession::read_body() {
    body_parser_.emplace(std::move(*parser_));
    body_parser_->body_limit(game::RoundRecord::MaxBytes);
    // The body has the same time to arrive as a head.
    stream_.expires_after(limits_.request_timeout);
    http::async_read(stream_, buffer_, *body_parser_, [self = shared_from_this()](beast::error_code error, std::size_t) {
        self->stream_.expires_never();
        if (error == beast::error::timeout || error == asio::error::operation_aborted ||
            error == asio::error::connection_reset || error == asio::error::eof || error == http::error::end_of_stream ||
            self->closed_) {
            self->body_parser_.reset();
            self->close();
            return;
        }
        const auto& request = self->body_parser_->get();
        if (error) {
            const bool too_large = error == http::error::body_limit;
            self->send(too_large ? Reply::text(http::status::payload_too_large, "Payload Too Large\n")
                                 : Reply::text(http::status::bad_request, "Bad Request\n"),
                       false, false, request.version());
            return;
        }
        // The request's target and host are re-read from the request now held by the body parser.
        const RequestHead head(request);
        self->route(request, head.target(), head.host(), request.body());
    });
}

template <class Request>
void HttpSession::route(const Request& request, std::string_view target, std::string_view host, std::string_view body) {
    const bool keep_alive = request.keep_alive();
    const bool head_request = request.method() == http::verb::head;
    const unsigned version = request.version();
    std::optional<std::string_view> origin;
    if (const auto found = request.find(http::field::origin); found != request.end()) origin = found->value();
    auto outcome = router_.route(request.method(), target, client_address_, StaticFiles::Request::of(request), origin,
                                 host, body);
    if (auto* reply = std::get_if<Reply>(&outcome)) {
        send(std::move(*reply), keep_alive, head_request, version);
        return;
    }
    auto executor = stream_.get_executor();
    // The work guard keeps the I/O threads running while an add waits for its commit (or a
    // replay for its verification), so a graceful shutdown still answers it.
    RequestRouter::Deliver deliver = [self = shared_from_this(), executor, guard = asio::make_work_guard(executor),
                                      keep_alive, head_request, version](Reply reply) mutable {
        asio::dispatch(executor, [self, reply = std::move(reply), keep_alive, head_request, version]() mutable {
            self->send(std::move(reply), keep_alive, head_request, version);
        });
        guard.reset();
    };
    if (auto* deferred = std::get_if<RequestRouter::Deferred>(&outcome)) {
        (*deferred)(std::move(deliver));
        return;
    }
    router_.submit(std::move(std::get<Submission>(outcome)), std::move(deliver));
}

void HttpSession::answer_bad_request(beast::error_code error) {
    Reply reply;
    if (error == http::error::header_limit) {
        reply = Reply::text(http::status::request_header_fields_too_large, "Request Header Fields Too Large\n");
    } else if (error == http::error::body_limit) {
        reply = Reply::text(http::status::payload_too_large, "Payload Too Large\n");
    } else {
        reply = Reply::text(http::status::bad_request, "Bad Request\n");
    }
    client_address_ = peer_text_;
    if (access_log_) {
        log_method_ = "-";
        log_target_ = "(unreadable request: " + error.message() + ")";
    }
    request_started_ = std::chrono::steady_clock::now();
    send(std::move(reply), false, false, 11);
}

void HttpSession::send(Reply reply, bool keep_alive, bool head_request, unsigned version) {
    keep_alive = keep_alive && !shutting_down_;
    const unsigned status = static_cast<unsigned>(reply.status);
    if (reply.board && !head_request && version == 11) {
        // The board's response is ready-made; only HEAD and HTTP/1.0 need one built.
        if (access_log_) log_request(status, reply.board->body.size());
        send_board(std::move(reply.board), keep_alive);
        return;
    }
    if (reply.board) {
        reply.body = reply.board->body;
        reply.headers.emplace_back(http::field::cache_control, "no-store");
    }
    auto prepare = [&](auto& response) {
        response.result(reply.status);
        response.version(11);
        response.set(http::field::content_type, reply.content_type);
        // No reply of ours is ever to be read as another type than the one it names.
        response.set("X-Content-Type-Options", "nosniff");
        for (const auto& [field, value] : reply.headers) response.set(field, value);
        response.keep_alive(keep_alive);
        // Persistence is the default only from HTTP/1.1 on; an HTTP/1.0 client that asked to
        // keep the connection learns that it may.
        if (keep_alive && version < 11) response.set(http::field::connection, "keep-alive");
    };
    const std::uint64_t bytes = reply.file ? reply.file->size() : reply.body.size();
    if (reply.file && !head_request) {
        auto& response = response_.emplace<FileResponse>();
        prepare(response);
        response.body() = std::move(*reply.file);
        response.prepare_payload();
    } else {
        auto& response = response_.emplace<TextResponse>();
        prepare(response);
        if (reply.status == http::status::not_modified) {
            // A 304 has no body; a length here would have to be that of the body it stands for.
        } else if (head_request) {
            // A HEAD answer carries the length of the body it leaves out.
            response.content_length(bytes);
        } else {
            response.body() = std::move(reply.body);
            response.prepare_payload();
        }
    }
    if (access_log_) log_request(status, bytes);
    stream_.expires_after(limits_.request_timeout);
    std::visit(
        [&](auto& response) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(response)>, std::monostate>) {
                http::async_write(stream_, response,
                                  [self = shared_from_this(), keep_alive](beast::error_code error, std::size_t) {
                                      self->on_written(error, keep_alive);
                                  });
            }
        },
        response_);
}

void HttpSession::send_board(std::shared_ptr<const RenderedBoard> board, bool keep_alive) {
    const std::string& bytes = keep_alive ? board->keep_alive_response : board->closing_response;
    stream_.expires_after(limits_.request_timeout);
    boost::asio::async_write(stream_, asio::buffer(bytes),
                             [self = shared_from_this(), board = std::move(board), keep_alive](
                                 beast::error_code error, std::size_t) { self->on_written(error, keep_alive); });
}

void HttpSession::on_written(beast::error_code error, bool keep_alive) {
    response_.emplace<std::monostate>();
    if (error || !keep_alive) {
        close();
        return;
    }
    read_request(false);
}

void HttpSession::log_request(unsigned status, std::uint64_t bytes) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - request_started_)
                             .count();
    access_log_->append_request(log_slot_, client_address_, log_method_, log_target_, status, bytes, elapsed);
}

void HttpSession::close() {
    closed_ = true;
    beast::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    stream_.socket().close(ignored);
}

}  // namespace chompstop::server

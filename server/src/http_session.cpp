#include "http_session.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

namespace chompstop::server {
namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;

HttpSession::HttpSession(asio::ip::tcp::socket socket, const RequestRouter& router, Log& log, bool access_log,
                         Limits limits, std::function<void()> on_closed)
    : stream_(std::move(socket)),
      router_(router),
      log_(log),
      access_log_(access_log),
      limits_(limits),
      on_closed_(std::move(on_closed)) {
    beast::error_code error;
    const auto endpoint = stream_.socket().remote_endpoint(error);
    client_address_ = error ? "unknown" : endpoint.address().to_string();
}

HttpSession::~HttpSession() {
    if (on_closed_) on_closed_();
}

void HttpSession::start() {
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->read_request(); });
}

void HttpSession::shut_down() {
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] {
        self->shutting_down_ = true;
        if (self->waiting_for_request_) self->close();
    });
}

void HttpSession::read_request() {
    if (shutting_down_) {
        close();
        return;
    }
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(limits_.max_header_bytes));
    // The two requests and the web files are plain GETs; a request body is never needed.
    parser_->body_limit(0);
    // One deadline covers the whole request, so a client that dribbles its headers byte by
    // byte is cut off like one that sends nothing.
    stream_.expires_after(limits_.request_timeout);
    waiting_for_request_ = true;
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) { self->on_read(error); });
}

void HttpSession::on_read(beast::error_code error) {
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
    const bool keep_alive = request.keep_alive();
    const bool head_request = request.method() == http::verb::head;
    if (access_log_) {
        log_method_ = std::string(request.method_string());
        log_target_ = router_.redacted(request.target());
    }
    auto outcome =
        router_.route(request.method(), request.target(), client_address_, StaticFiles::Request::of(request));
    if (auto* reply = std::get_if<Reply>(&outcome)) {
        send(std::move(*reply), keep_alive, head_request, request.version());
        return;
    }
    auto executor = stream_.get_executor();
    // The work guard keeps the I/O threads running while an add waits for its commit, so a
    // graceful shutdown still answers it.
    router_.submit(std::move(std::get<Submission>(outcome)),
                   [self = shared_from_this(), executor, guard = asio::make_work_guard(executor),
                    keep_alive](Reply reply) mutable {
                       asio::dispatch(executor, [self, reply = std::move(reply), keep_alive]() mutable {
                           self->send(std::move(reply), keep_alive, false, 11);
                       });
                       guard.reset();
                   });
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
    read_request();
}

void HttpSession::log_request(unsigned status, std::uint64_t bytes) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - request_started_)
                             .count();
    log_.line(client_address_ + " " + log_method_ + " " + Log::printable(log_target_) + " " +
              std::to_string(status) + " " + std::to_string(bytes) + " " + std::to_string(elapsed) + "us");
}

void HttpSession::close() {
    closed_ = true;
    beast::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    stream_.socket().close(ignored);
}

}  // namespace chompstop::server

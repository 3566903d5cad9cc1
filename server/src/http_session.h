#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "access_log.h"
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
        std::size_t max_header_bytes;
        // From the first byte of a request (or from the connection's start) until its head is in.
        std::chrono::seconds request_timeout;
        // How long a kept-alive connection may wait, idle, for its next request.
        std::chrono::seconds keep_alive_timeout;
    };

    // `access_log` may be null (the log is off); `log_slot` is this session's I/O thread.
    HttpSession(boost::asio::ip::tcp::socket socket, const RequestRouter& router, const ClientAddress& client_address,
                AccessLog* access_log, std::size_t log_slot, Limits limits, std::function<void()> on_closed);
    ~HttpSession();

    void start();

    // Closes the connection if it is waiting for a request; a request in progress is finished
    // and answered first, and the connection closes after it.
    void shut_down();

private:
    using TextResponse = boost::beast::http::response<boost::beast::http::string_body>;
    using FileResponse = boost::beast::http::response<boost::beast::http::file_body>;

    void read_request(bool fresh_connection);
    void read_head();
    void on_head(boost::beast::error_code error);
    void read_body();
    template <class Request>
    void route(const Request& request, std::string_view target, std::string_view host, std::string_view body);
    void answer_bad_request(boost::beast::error_code error);
    void send(Reply reply, bool keep_alive, bool head_request, unsigned version);
    void send_board(std::shared_ptr<const RenderedBoard> board, bool keep_alive);
    void on_written(boost::beast::error_code error, bool keep_alive);
    void log_request(unsigned status, std::uint64_t bytes);
    void close();

    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::empty_body>> parser_;
    // Takes over from parser_ for a request with a body (a round's replay).
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> body_parser_;
    std::variant<std::monostate, TextResponse, FileResponse> response_;
    const RequestRouter& router_;
    const ClientAddress& client_addresses_;
    AccessLog* const access_log_;
    const std::size_t log_slot_;
    const Limits limits_;
    std::function<void()> on_closed_;
    boost::asio::ip::address peer_;
    std::string peer_text_;
    std::string client_address_;  // of the current request: the peer, or whom a trusted proxy names
    std::string log_target_;
    std::string log_method_;
    std::chrono::steady_clock::time_point request_started_;
    bool waiting_for_request_ = false;
    bool shutting_down_ = false;
    bool closed_ = false;
};

}  // namespace chompstop::server

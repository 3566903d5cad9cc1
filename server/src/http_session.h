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

#include "log.h"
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
        std::chrono::seconds request_timeout;
    };

    HttpSession(boost::asio::ip::tcp::socket socket, const RequestRouter& router, Log& log, bool access_log,
                Limits limits, std::function<void()> on_closed);
    ~HttpSession();

    void start();

    // Closes the connection if it is waiting for a request; a request in progress is finished
    // and answered first, and the connection closes after it.
    void shut_down();

private:
    using TextResponse = boost::beast::http::response<boost::beast::http::string_body>;
    using FileResponse = boost::beast::http::response<boost::beast::http::file_body>;

    void read_request();
    void on_read(boost::beast::error_code error);
    void answer_bad_request(boost::beast::error_code error);
    void send(Reply reply, bool keep_alive, bool head_request, unsigned version);
    void send_board(std::shared_ptr<const RenderedBoard> board, bool keep_alive);
    void on_written(boost::beast::error_code error, bool keep_alive);
    void log_request(unsigned status, std::uint64_t bytes);
    void close();

    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::empty_body>> parser_;
    std::variant<std::monostate, TextResponse, FileResponse> response_;
    const RequestRouter& router_;
    Log& log_;
    const bool access_log_;
    const Limits limits_;
    std::function<void()> on_closed_;
    std::string client_address_;
    std::string log_target_;
    std::string log_method_;
    std::chrono::steady_clock::time_point request_started_;
    bool waiting_for_request_ = false;
    bool shutting_down_ = false;
    bool closed_ = false;
};

}  // namespace chompstop::server

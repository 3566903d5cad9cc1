#include "http_test_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace chompstop::server::testing {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

asio::ip::tcp::endpoint ServerEndpoint(std::uint16_t port) {
    return {asio::ip::make_address("127.0.0.1"), port};
}

}  // namespace

// Binding before connecting sets the address the server sees as the peer; port 0 lets the system
// choose one. The socket is opened as IPv4, so source_ must be an IPv4 address of this machine. A
// failure in any step throws.
void HttpTestClient::Connect(asio::ip::tcp::socket& socket) const {
    socket.open(asio::ip::tcp::v4());
    socket.bind({asio::ip::make_address(source_), 0});
    socket.connect(ServerEndpoint(port_));
}

HttpAnswer HttpTestClient::Request(const std::string& method, const std::string& target,
                                   const std::vector<std::pair<std::string, std::string>>& headers) const {
    asio::io_context context;
    asio::ip::tcp::socket socket(context);
    Connect(socket);
    http::request<http::empty_body> request(http::string_to_verb(method), target, 11);
    request.set(http::field::host, "127.0.0.1");
    // A Host given by the test replaces the usual one.
    for (const auto& [name, value] : headers) {
        if (beast::iequals(name, "Host")) {
            request.set(http::field::host, value);
        } else {
            request.insert(name, value);
        }
    }
    request.keep_alive(false);
    http::write(socket, request);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(64 * 1024 * 1024);
    parser.skip(method == "HEAD");
    http::read(socket, buffer, parser);
    const auto& response = parser.get();
    return {response.result_int(), response.body(), std::string(response[http::field::content_type]),
            std::string(response[http::field::content_length])};
}

std::string HttpTestClient::Raw(const std::string& bytes) const {
    asio::io_context context;
    asio::ip::tcp::socket socket(context);
    Connect(socket);
    boost::system::error_code error;
    // A failed write does not end the call, since the server may have answered and closed before
    // taking all the bytes.
    asio::write(socket, asio::buffer(bytes), error);
    std::string received;
    char chunk[4096];
    for (;;) {
        const std::size_t count = socket.read_some(asio::buffer(chunk), error);
        // Appended before the error is looked at, and the normal close also arrives as an error,
        // so this loop runs until the server hangs up.
        received.append(chunk, count);
        if (error) break;
    }
    return received;
}

std::string EscapeSegment(const std::string& text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char character : text) {
        // A plain char may be negative, which would break the hex index below. The byte 0xC3
        // becomes %C3 and a slash becomes %2F.
        const auto byte = static_cast<unsigned char>(character);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '_' || byte == '.' || byte == '~') {
            escaped += character;
        } else {
            escaped += '%';
            escaped += hex[byte >> 4];
            escaped += hex[byte & 0x0F];
        }
    }
    return escaped;
}

}  // namespace chompstop::server::testing

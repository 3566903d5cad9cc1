#pragma once

#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace chompstop::server::testing {

struct HttpAnswer {
    unsigned status = 0;
    std::string body;
    std::string contentType;
    std::string contentLength;
};

// A blocking HTTP/1.1 client for tests, one connection per call.
class HttpTestClient {
public:
    // `source`: the local address the connections come from (any 127.x.y.z works on Linux).
    explicit HttpTestClient(std::uint16_t port, std::string source = "127.0.0.1")
        : port_(port), source_(std::move(source)) {}

    HttpAnswer Get(const std::string& target) const { return Request("GET", target); }
    HttpAnswer Request(const std::string& method, const std::string& target,
                       const std::vector<std::pair<std::string, std::string>>& headers = {}) const;

    // Sends `bytes` as they are and returns everything the server sends back until it closes.
    std::string Raw(const std::string& bytes) const;

    // An open connection from the source address, for tests that hold connections.
    void Connect(boost::asio::ip::tcp::socket& socket) const;

private:
    std::uint16_t port_;
    std::string source_;
};

// The percent-encoding a client applies to a path segment: everything but unreserved bytes.
std::string EscapeSegment(const std::string& text);

}  // namespace chompstop::server::testing

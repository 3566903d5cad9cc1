#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace chompstop::server::testing {

struct HttpAnswer {
    unsigned status = 0;
    std::string body;
    std::string content_type;
    std::string content_length;
};

// A blocking HTTP/1.1 client for tests, one connection per call.
class HttpTestClient {
public:
    explicit HttpTestClient(std::uint16_t port) : port_(port) {}

    HttpAnswer get(const std::string& target) const { return request("GET", target); }
    HttpAnswer request(const std::string& method, const std::string& target) const;

    // Sends `bytes` as they are and returns everything the server sends back until it closes.
    std::string raw(const std::string& bytes) const;

private:
    std::uint16_t port_;
};

// The percent-encoding a client applies to a path segment: everything but unreserved bytes.
std::string escape_segment(const std::string& text);

}  // namespace chompstop::server::testing

#pragma once

#include <boost/beast/http/message.hpp>

#include <string_view>

namespace chompstop::server {

// The rules a request head must meet before it is routed, as HTTP/1.1 lays them down for a
// server that never reads request bodies:
// - any Transfer-Encoding is refused: no request of this service has a body, and a server that
//   does not decode one must not guess where it ends (that guess is what request smuggling
//   exploits);
// - exactly one Host on HTTP/1.1, at most one on HTTP/1.0, made of authority characters only;
// - the target in origin form ("/path?query") or absolute form ("http://host/path"); the
//   authority of an absolute-form target is what the client addressed, whatever Host says.
class RequestHead {
public:
    explicit RequestHead(const boost::beast::http::request_header<>& head);

    // Why the request is refused (a 400, then the connection closes), or empty when it is fine.
    std::string_view Problem() const { return problem_; }

    // The target in origin form, and the authority the client addressed.
    std::string_view Target() const { return target_; }
    std::string_view Host() const { return host_; }

private:
    std::string_view problem_;
    std::string_view target_;
    std::string_view host_;
};

}  // namespace chompstop::server

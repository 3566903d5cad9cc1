#pragma once

#include <boost/beast/http.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace chompstop::server {

// What the service answers to one request, before it is put on the wire. A reply carries
// either a text body or an open file.
struct Reply {
    boost::beast::http::status status = boost::beast::http::status::ok;
    std::string content_type = "text/plain; charset=utf-8";
    std::string body;
    std::optional<boost::beast::http::file_body::value_type> file;
    std::vector<std::pair<boost::beast::http::field, std::string>> headers;

    static Reply text(boost::beast::http::status status, std::string body) {
        Reply reply;
        reply.status = status;
        reply.body = std::move(body);
        return reply;
    }
};

}  // namespace chompstop::server

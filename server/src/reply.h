#pragma once

#include <boost/beast/http.hpp>

#include "rendered_board.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace chompstop::server {

// What the service answers to one request, before it is put on the wire. A reply carries a
// text body, an open file, or the board with its ready-made responses.
struct Reply {
    boost::beast::http::status status = boost::beast::http::status::ok;
    std::string_view contentType = "text/plain; charset=utf-8";  // always a static text
    std::string body;
    std::optional<boost::beast::http::file_body::value_type> file;
    std::shared_ptr<const RenderedBoard> board;
    std::vector<std::pair<boost::beast::http::field, std::string>> headers;

    static Reply Text(boost::beast::http::status status, std::string body) {
        Reply reply;
        reply.status = status;
        reply.body = std::move(body);
        return reply;
    }
    // A verifier's answer to a round: one line, never kept by a cache, since the same request
    // sent again may be answered otherwise.
    static Reply Verdict(boost::beast::http::status status, std::string line) {
        Reply reply = Text(status, std::move(line) + "\n");
        reply.headers.emplace_back(boost::beast::http::field::cache_control, "no-store");
        return reply;
    }
    // The same when the round could not be looked at now: send it again in a second.
    static Reply Busy(std::string line) {
        Reply reply = Verdict(boost::beast::http::status::service_unavailable, std::move(line));
        reply.headers.emplace_back(boost::beast::http::field::retry_after, "1");
        return reply;
    }
};

}  // namespace chompstop::server

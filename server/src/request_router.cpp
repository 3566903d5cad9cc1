#include "request_router.h"

#include <vector>

namespace chompstop::server {
namespace http = boost::beast::http;

namespace {

constexpr std::string_view leaderboard_prefix = "/lb/";

std::vector<std::string_view> split_segments(std::string_view path) {
    std::vector<std::string_view> segments;
    for (;;) {
        const auto slash = path.find('/');
        segments.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) return segments;
        path = path.substr(slash + 1);
    }
}

Reply not_found() { return Reply::text(http::status::not_found, "Not Found\n"); }

Reply method_not_allowed(std::string allowed) {
    Reply reply = Reply::text(http::status::method_not_allowed, "Method Not Allowed\n");
    reply.headers.emplace_back(http::field::allow, std::move(allowed));
    return reply;
}

Reply leaderboard_reply(Reply reply) {
    reply.headers.emplace_back(http::field::cache_control, "no-store");
    return reply;
}

Reply reply_for(AddOutcome outcome) {
    switch (outcome) {
    case AddOutcome::stored:
        return leaderboard_reply(Reply::text(http::status::ok, "OK\n"));
    case AddOutcome::failed:
        return leaderboard_reply(
            Reply::text(http::status::service_unavailable, "The score could not be stored; try again.\n"));
    case AddOutcome::overloaded:
    case AddOutcome::shutting_down:
        break;
    }
    Reply reply = Reply::text(http::status::service_unavailable, "Busy; try again shortly.\n");
    reply.headers.emplace_back(http::field::retry_after, "1");
    return leaderboard_reply(std::move(reply));
}

}  // namespace

RequestRouter::RequestRouter(const std::string& write_code, const std::string& read_code, BoardCache& cache,
                             GroupCommitWriter& writer, RateLimiter& rate_limiter,
                             std::optional<StaticFiles> static_files)
    : write_code_(write_code),
      write_code_text_(write_code),
      read_code_(read_code),
      cache_(cache),
      writer_(writer),
      rate_limiter_(rate_limiter),
      static_files_(std::move(static_files)) {}

void RequestRouter::route(http::verb method, std::string_view target, const std::string& client_address,
                          Deliver deliver) const {
    if (!rate_limiter_.allow(client_address)) {
        Reply reply = Reply::text(http::status::too_many_requests, "Too Many Requests\n");
        reply.headers.emplace_back(http::field::retry_after, "1");
        deliver(std::move(reply));
        return;
    }
    const std::string_view path = target.substr(0, target.find('?'));
    if (path.substr(0, leaderboard_prefix.size()) == leaderboard_prefix) {
        route_leaderboard(method, path.substr(leaderboard_prefix.size()), deliver);
        return;
    }
    if (method != http::verb::get && method != http::verb::head) {
        deliver(method_not_allowed("GET, HEAD"));
        return;
    }
    deliver(static_files_ ? static_files_->serve(target) : not_found());
}

void RequestRouter::route_leaderboard(http::verb method, std::string_view path, Deliver& deliver) const {
    if (method != http::verb::get && method != http::verb::head) {
        deliver(method_not_allowed("GET, HEAD"));
        return;
    }
    const std::vector<std::string_view> segments = split_segments(path);
    const bool is_read = segments.size() >= 2 && segments.size() <= 3 && segments[1] == "pipe" &&
                         (segments.size() == 2 || segments[2].empty());
    if (is_read) {
        if (!read_code_.matches(segments[0])) {
            deliver(not_found());
            return;
        }
        Reply reply;
        reply.body = *cache_.current();
        deliver(leaderboard_reply(std::move(reply)));
        return;
    }
    const bool is_add = segments.size() == 4 && segments[1] == "add";
    if (!is_add || !write_code_.matches(segments[0])) {
        deliver(not_found());
        return;
    }
    // An add changes the board, so it is never done for a HEAD request.
    if (method != http::verb::get) {
        deliver(method_not_allowed("GET"));
        return;
    }
    auto parsed = Submission::parse(segments[2], segments[3]);
    if (auto* problem = std::get_if<std::string>(&parsed)) {
        deliver(leaderboard_reply(Reply::text(http::status::bad_request, "Bad Request: " + *problem + "\n")));
        return;
    }
    writer_.submit(std::move(std::get<Submission>(parsed)),
                   [deliver = std::move(deliver)](AddOutcome outcome) { deliver(reply_for(outcome)); });
}

std::string RequestRouter::redacted(std::string_view target) const {
    std::string masked;
    if (target.substr(0, leaderboard_prefix.size()) == leaderboard_prefix) {
        const std::string_view rest = target.substr(leaderboard_prefix.size());
        const auto slash = rest.find('/');
        masked = std::string(leaderboard_prefix) + "<code>";
        if (slash != std::string_view::npos) masked += rest.substr(slash);
    } else {
        masked = std::string(target);
    }
    for (auto found = masked.find(write_code_text_); found != std::string::npos;
         found = masked.find(write_code_text_, found)) {
        masked.replace(found, write_code_text_.size(), "<code>");
    }
    return masked;
}

}  // namespace chompstop::server

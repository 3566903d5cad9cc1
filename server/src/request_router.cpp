#include "request_router.h"

#include <array>

namespace chompstop::server {
namespace http = boost::beast::http;

namespace {

constexpr std::string_view leaderboard_prefix = "/lb/";

// The segments of a leaderboard path; no request has more than four, so a longer path is
// reported as five and matches nothing.
struct Segments {
    std::array<std::string_view, 5> parts;
    std::size_t size = 0;
};

Segments split_segments(std::string_view path) {
    Segments segments;
    for (;;) {
        const auto slash = path.find('/');
        segments.parts[segments.size++] = path.substr(0, slash);
        if (slash == std::string_view::npos || segments.size == segments.parts.size()) return segments;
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
                             std::optional<StaticFiles> static_files, OriginPolicy origin_policy)
    : write_code_(write_code),
      write_code_text_(write_code),
      read_code_(read_code),
      cache_(cache),
      writer_(writer),
      rate_limiter_(rate_limiter),
      static_files_(std::move(static_files)),
      origin_policy_(std::move(origin_policy)) {}

RequestRouter::Outcome RequestRouter::route(http::verb method, std::string_view target,
                                             const std::string& client_address,
                                             const StaticFiles::Request& file_request,
                                             std::optional<std::string_view> origin, std::string_view host) const {
    if (!rate_limiter_.allow(client_address)) {
        Reply reply = Reply::text(http::status::too_many_requests, "Too Many Requests\n");
        reply.headers.emplace_back(http::field::retry_after, "1");
        return reply;
    }
    const auto question_mark = target.find('?');
    const std::string_view path = target.substr(0, question_mark);
    const std::string_view query =
        question_mark == std::string_view::npos ? std::string_view() : target.substr(question_mark + 1);
    if (path.substr(0, leaderboard_prefix.size()) == leaderboard_prefix) {
        return route_leaderboard(method, path.substr(leaderboard_prefix.size()), query, origin, host);
    }
    if (method != http::verb::get && method != http::verb::head) return method_not_allowed("GET, HEAD");
    return static_files_ ? static_files_->serve(target, file_request) : not_found();
}

RequestRouter::Outcome RequestRouter::route_leaderboard(http::verb method, std::string_view path,
                                                         std::string_view query, std::optional<std::string_view> origin,
                                                         std::string_view host) const {
    if (method != http::verb::get && method != http::verb::head) return method_not_allowed("GET, HEAD");
    const Segments split = split_segments(path);
    const auto& segments = split.parts;
    const bool is_read = split.size >= 2 && split.size <= 3 && segments[1] == "pipe" &&
                         (split.size == 2 || segments[2].empty());
    if (is_read) {
        if (!read_code_.matches(segments[0])) return not_found();
        // The board's ready-made responses carry their own headers.
        Reply reply;
        reply.board = cache_.current();
        return reply;
    }
    const bool is_add = split.size == 4 && segments[1] == "add";
    if (!is_add || !write_code_.matches(segments[0])) return not_found();
    // An add changes the board, so it is never done for a HEAD request.
    if (method != http::verb::get) return method_not_allowed("GET");
    if (!origin_policy_.allows(origin, host)) {
        return leaderboard_reply(Reply::text(http::status::forbidden, "Forbidden: adds are not taken from this site\n"));
    }
    auto parsed = Submission::parse(segments[2], segments[3]);
    if (auto* problem = std::get_if<std::string>(&parsed)) {
        return leaderboard_reply(Reply::text(http::status::bad_request, "Bad Request: " + *problem + "\n"));
    }
    Submission::RoundId round = Submission::parse_round_id(query);
    if (!round.problem.empty()) {
        return leaderboard_reply(Reply::text(http::status::bad_request, "Bad Request: " + round.problem + "\n"));
    }
    const Submission& checked = std::get<Submission>(parsed);
    return Submission(checked.name(), checked.score(), std::move(round.id));
}

void RequestRouter::submit(Submission submission, Deliver deliver) const {
    writer_.submit(std::move(submission),
                   [deliver = std::move(deliver)](AddOutcome outcome) { deliver(reply_for(outcome)); });
}

std::string RequestRouter::redacted(std::string_view target) const {
    std::string masked;
    redact_into(masked, target);
    return masked;
}

void RequestRouter::redact_into(std::string& masked, std::string_view target) const {
    masked.clear();
    if (target.substr(0, leaderboard_prefix.size()) == leaderboard_prefix) {
        const std::string_view rest = target.substr(leaderboard_prefix.size());
        const auto slash = rest.find('/');
        masked += leaderboard_prefix;
        masked += "<code>";
        if (slash != std::string_view::npos) masked += rest.substr(slash);
    } else {
        masked += target;
    }
    for (auto found = masked.find(write_code_text_); found != std::string::npos;
         found = masked.find(write_code_text_, found)) {
        masked.replace(found, write_code_text_.size(), "<code>");
    }
}

}  // namespace chompstop::server

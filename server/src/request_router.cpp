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

// The value of one query parameter: absent, present once (with its value), or repeated.
struct QueryValue {
    bool found = false;
    bool repeated = false;
    std::string_view value;
};

QueryValue query_value(std::string_view query, std::string_view key) {
    QueryValue result;
    while (!query.empty()) {
        const auto ampersand = query.find('&');
        const std::string_view parameter = query.substr(0, ampersand);
        query = ampersand == std::string_view::npos ? std::string_view() : query.substr(ampersand + 1);
        const auto equals = parameter.find('=');
        if (parameter.substr(0, equals) != key) continue;
        result.repeated = result.found;
        result.found = true;
        result.value = equals == std::string_view::npos ? std::string_view() : parameter.substr(equals + 1);
    }
    return result;
}

Reply bad_request(const std::string& problem) {
    return leaderboard_reply(Reply::text(http::status::bad_request, "Bad Request: " + problem + "\n"));
}

}  // namespace

RequestRouter::RequestRouter(const std::string& write_code, const std::string& read_code, BoardCache& cache,
                             GroupCommitWriter& writer, RateLimiter& rate_limiter,
                             std::optional<StaticFiles> static_files, OriginPolicy origin_policy,
                             ReplayDesk replay_desk)
    : write_code_(write_code),
      write_code_text_(write_code),
      read_code_(read_code),
      cache_(cache),
      writer_(writer),
      rate_limiter_(rate_limiter),
      static_files_(std::move(static_files)),
      origin_policy_(std::move(origin_policy)),
      replay_desk_(replay_desk) {}

bool RequestRouter::takes_body(http::verb method, std::string_view target) const {
    if (method != http::verb::post || !replay_desk_.verifier) return false;
    const std::string_view path = target.substr(0, target.find('?'));
    if (path.substr(0, leaderboard_prefix.size()) != leaderboard_prefix) return false;
    const Segments split = split_segments(path.substr(leaderboard_prefix.size()));
    return split.size == 3 && split.parts[1] == "replay" && write_code_.matches(split.parts[0]);
}

RequestRouter::Outcome RequestRouter::route(http::verb method, std::string_view target,
                                             const std::string& client_address,
                                             const StaticFiles::Request& file_request,
                                             std::optional<std::string_view> origin, std::string_view host,
                                             std::string_view body) const {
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
        return route_leaderboard(method, path.substr(leaderboard_prefix.size()), query, origin, host, client_address,
                                 body);
    }
    if (method != http::verb::get && method != http::verb::head) return method_not_allowed("GET, HEAD");
    return static_files_ ? static_files_->serve(target, file_request) : not_found();
}

RequestRouter::Outcome RequestRouter::route_leaderboard(http::verb method, std::string_view path,
                                                         std::string_view query, std::optional<std::string_view> origin,
                                                         std::string_view host, const std::string& client_address,
                                                         std::string_view body) const {
    const Segments split = split_segments(path);
    const auto& segments = split.parts;
    // "/lb/<code>/<request>" or "/lb/<code>/<request>/": a request without an argument.
    const auto is_bare = [&](std::string_view request) {
        return split.size >= 2 && split.size <= 3 && segments[1] == request && (split.size == 2 || segments[2].empty());
    };
    const bool reading = method == http::verb::get || method == http::verb::head;
    if (is_bare("pipe") || is_bare("replays")) {
        if (!read_code_.matches(segments[0])) return not_found();
        if (!reading) return method_not_allowed("GET, HEAD");
        if (segments[1] == "replays") {
            return leaderboard_reply(Reply::text(http::status::ok, cache_.current()->replays_body));
        }
        // The board's ready-made responses carry their own headers.
        Reply reply;
        reply.board = cache_.current();
        return reply;
    }
    if (split.size == 3 && segments[1] == "replay" && read_code_.matches(segments[0])) {
        if (!reading) return method_not_allowed("GET, HEAD");
        return replay_bytes(segments[2]);
    }
    const bool is_add = split.size == 4 && segments[1] == "add";
    const bool is_ticket = replay_desk_.tickets && is_bare("ticket");
    const bool is_replay = replay_desk_.verifier && split.size == 3 && segments[1] == "replay";
    if ((!is_add && !is_ticket && !is_replay) || !write_code_.matches(segments[0])) return not_found();
    // These change the board (or hand out a ticket), so they are never done for a HEAD request.
    if (is_replay && method != http::verb::post) return method_not_allowed("POST");
    if (!is_replay && method != http::verb::get) return method_not_allowed("GET");
    if (!origin_policy_.allows(origin, host)) {
        return leaderboard_reply(Reply::text(http::status::forbidden, "Forbidden: adds are not taken from this site\n"));
    }
    if (is_ticket) {
        const TicketBook::Ticket ticket = replay_desk_.tickets->Issue(client_address);
        return leaderboard_reply(Reply::text(http::status::ok, ticket.code + "|" + std::to_string(ticket.seed) + "\n"));
    }
    if (is_replay) return route_replay(segments[2], query, body);
    if (replay_desk_.verifiedOnly) {
        return leaderboard_reply(Reply::text(http::status::forbidden,
                                             "This board takes verified rounds only: send the round's replay\n"));
    }
    auto parsed = Submission::parse(segments[2], segments[3]);
    if (auto* problem = std::get_if<std::string>(&parsed)) return bad_request(*problem);
    Submission::RoundId round = Submission::parse_round_id(query);
    if (!round.problem.empty()) return bad_request(round.problem);
    const Submission& checked = std::get<Submission>(parsed);
    return Submission(checked.name(), checked.score(), std::move(round.id));
}

RequestRouter::Outcome RequestRouter::route_replay(std::string_view name_segment, std::string_view query,
                                                    std::string_view body) const {
    Submission::Name name = Submission::parse_name(name_segment);
    if (!name.problem.empty()) return bad_request(name.problem);
    Submission::RoundId round = Submission::parse_round_id(query);
    if (!round.problem.empty()) return bad_request(round.problem);
    // The id is what makes a replay sent again (after a lost answer) a repeat.
    if (round.id.empty()) return bad_request("a replay needs its round id (round=…)");
    const QueryValue ticket = query_value(query, "ticket");
    if (ticket.repeated) return bad_request("the ticket is given more than once");
    if (ticket.found && !TicketBook::IsWellFormed(ticket.value)) {
        return bad_request("the ticket must be 32 lowercase hexadecimal digits");
    }
    ReplayVerifier::Request request{std::move(name.text), std::move(round.id), std::string(ticket.value),
                                    std::string(body)};
    ReplayVerifier* verifier = replay_desk_.verifier;
    return Deferred([verifier, request = std::move(request)](Deliver deliver) mutable {
        verifier->Submit(std::move(request), std::move(deliver));
    });
}

RequestRouter::Outcome RequestRouter::replay_bytes(std::string_view round_id) const {
    const std::string id(round_id);
    if (Submission::parse_round_id("round=" + id).problem.size() > 0) return not_found();
    GroupCommitWriter& writer = writer_;
    return Deferred([&writer, id](Deliver deliver) {
        writer.run_on_store([id, deliver = std::move(deliver)](BoardStore* store) {
            if (!store) {
                Reply reply = Reply::text(http::status::service_unavailable, "Busy; try again shortly.\n");
                reply.headers.emplace_back(http::field::retry_after, "1");
                deliver(leaderboard_reply(std::move(reply)));
                return;
            }
            std::optional<std::string> bytes;
            try {
                bytes = store->replay(id);
            } catch (const std::exception&) {
                deliver(leaderboard_reply(
                    Reply::text(http::status::service_unavailable, "The replay could not be read; try again.\n")));
                return;
            }
            if (!bytes) {
                deliver(leaderboard_reply(Reply::text(http::status::not_found, "No replay for this round\n")));
                return;
            }
            Reply reply = Reply::text(http::status::ok, std::move(*bytes));
            reply.content_type = "application/octet-stream";
            deliver(leaderboard_reply(std::move(reply)));
        });
    });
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

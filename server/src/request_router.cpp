#include "request_router.h"

#include <array>
#include <limits>

namespace chompstop::server {
namespace http = boost::beast::http;

namespace {

// The closing slash is part of the match, so a bare "/lb" is treated as a file path, not as a
// leaderboard request.
constexpr std::string_view leaderboardPrefix = "/lb/";

// The segments of a leaderboard path; no request has more than six (the daily board's replays,
// with the trailing slash), so a longer path is reported as seven and matches nothing.
struct Segments {
    std::array<std::string_view, 7> parts;
    std::size_t size = 0;
};

// Cuts the path at each slash and keeps empty segments: "c/add/Ann/5" gives four, "c/pipe/" gives
// "c", "pipe" and an empty third, and an empty path gives one empty segment. Callers can therefore
// read the first segment without checking the size.
Segments SplitSegments(std::string_view path) {
    Segments segments;
    for (;;) {
        const auto slash = path.find('/');
        segments.parts[segments.size++] = path.substr(0, slash);
        // Stopping when the array is full keeps the index in bounds; whatever follows the fifth
        // segment is dropped.
        if (slash == std::string_view::npos || segments.size == segments.parts.size()) return segments;
        path = path.substr(slash + 1);
    }
}

// A wrong code and an unmatched path both end here. Adding a header or other text for just one of
// them would let a client tell the two apart.
Reply NotFound() { return Reply::Text(http::status::not_found, "Not Found\n"); }

Reply MethodNotAllowed(std::string allowed) {
    Reply reply = Reply::Text(http::status::method_not_allowed, "Method Not Allowed\n");
    reply.headers.emplace_back(http::field::allow, std::move(allowed));
    return reply;
}

// Adds and tickets are plain GET requests, so a cached answer could report "OK" for a score that
// never reached the writer; no-store rules that out.
Reply LeaderboardReply(Reply reply) {
    reply.headers.emplace_back(http::field::cache_control, "no-store");
    return reply;
}

Reply ReplyFor(AddOutcome outcome) {
    switch (outcome) {
    case AddOutcome::Stored:
        return LeaderboardReply(Reply::Text(http::status::ok, "OK\n"));
    case AddOutcome::Failed:
        return LeaderboardReply(
            Reply::Text(http::status::service_unavailable, "The score could not be stored; try again.\n"));
    case AddOutcome::Overloaded:
    case AddOutcome::ShuttingDown:
        // Leaves the switch for the shared "Busy" answer below, which differs from the Failed one
        // by its Retry-After header.
        break;
    }
    Reply reply = Reply::Text(http::status::service_unavailable, "Busy; try again shortly.\n");
    reply.headers.emplace_back(http::field::retry_after, "1");
    return LeaderboardReply(std::move(reply));
}

// The value of one query parameter: absent, present once (with its value), or repeated.
struct QueryValue {
    bool found = false;
    bool repeated = false;
    std::string_view value;
};

// Walks the query from left to right and compares names as raw text, without percent-decoding. For
// key "ticket", "round=7&ticket=ab" yields "ab" found once, "ticket=a&ticket=b" yields "b" marked
// as repeated, and a bare "ticket" counts as found with an empty value.
QueryValue ValueInQuery(std::string_view query, std::string_view key) {
    QueryValue result;
    while (!query.empty()) {
        const auto ampersand = query.find('&');
        const std::string_view parameter = query.substr(0, ampersand);
        query = ampersand == std::string_view::npos ? std::string_view() : query.substr(ampersand + 1);
        const auto equals = parameter.find('=');
        if (parameter.substr(0, equals) != key) continue;
        // Must run before found is set, otherwise the first occurrence would already count as a
        // repeat.
        result.repeated = result.found;
        result.found = true;
        result.value = equals == std::string_view::npos ? std::string_view() : parameter.substr(equals + 1);
    }
    return result;
}

Reply BadRequest(const std::string& problem) {
    return LeaderboardReply(Reply::Text(http::status::bad_request, "Bad Request: " + problem + "\n"));
}

}  // namespace

RequestRouter::RequestRouter(const std::string& writeCode, const std::string& readCode, BoardCache& cache,
                             GroupCommitWriter& writer, RateLimiter& rateLimiter,
                             std::optional<StaticFiles> staticFiles, OriginPolicy originPolicy,
                             ReplayDesk replayDesk, HostPolicy hostPolicy)
    : writeCode_(writeCode),
      writeCodeMask_(writeCode),
      readCode_(readCode),
      cache_(cache),
      writer_(writer),
      rateLimiter_(rateLimiter),
      staticFiles_(std::move(staticFiles)),
      originPolicy_(std::move(originPolicy)),
      replayDesk_(replayDesk),
      hostPolicy_(std::move(hostPolicy)),
      dailyBoards_(std::make_shared<DailyBoardCache>(replayDesk_.dailyBoardRefresh)) {}

// Applies the same tests as the replay branch of RouteLeaderboard: a verifier, three segments,
// "replay" in the second and the write code in the first. Keep the two in step, or a replay would
// be routed without its body. As the code is checked here, no body is read for a caller who lacks
// it.
bool RequestRouter::TakesBody(http::verb method, std::string_view target) const {
    if (method != http::verb::post || !replayDesk_.verifier) return false;
    const std::string_view path = target.substr(0, target.find('?'));
    if (path.substr(0, leaderboardPrefix.size()) != leaderboardPrefix) return false;
    const Segments split = SplitSegments(path.substr(leaderboardPrefix.size()));
    return split.size == 3 && split.parts[1] == "replay" && writeCode_.Matches(split.parts[0]);
}

RequestRouter::Outcome RequestRouter::Route(http::verb method, std::string_view target,
                                             const std::string& clientAddress,
                                             const StaticFiles::Request& fileRequest,
                                             const OriginPolicy::Signals& page, std::string_view host,
                                             std::string_view body) const {
    if (!hostPolicy_.Allows(host)) {
        // A name someone else controls, pointed at this service: their page would be this one's
        // own origin, so nothing at all is answered under it.
        return Reply::Text(http::status::misdirected_request,
                           "Misdirected Request: this service does not answer for this host name (allowed_hosts)\n");
    }
    if (!rateLimiter_.Allow(clientAddress)) {
        Reply reply = Reply::Text(http::status::too_many_requests, "Too Many Requests\n");
        reply.headers.emplace_back(http::field::retry_after, "1");
        return reply;
    }
    const auto questionMark = target.find('?');
    const std::string_view path = target.substr(0, questionMark);
    const std::string_view query =
        questionMark == std::string_view::npos ? std::string_view() : target.substr(questionMark + 1);
    if (path.substr(0, leaderboardPrefix.size()) == leaderboardPrefix) {
        return RouteLeaderboard(method, path.substr(leaderboardPrefix.size()), query, page, host, clientAddress,
                                 body);
    }
    if (method != http::verb::get && method != http::verb::head) return MethodNotAllowed("GET, HEAD");
    return staticFiles_ ? staticFiles_->Serve(target, fileRequest) : NotFound();
}

RequestRouter::Outcome RequestRouter::RouteLeaderboard(http::verb method, std::string_view path,
                                                         std::string_view query, const OriginPolicy::Signals& page,
                                                         std::string_view host, const std::string& clientAddress,
                                                         std::string_view body) const {
    const Segments split = SplitSegments(path);
    const auto& segments = split.parts;
    // "/lb/<code>/<request>" or "/lb/<code>/<request>/": a request without an argument.
    const auto isBare = [&](std::string_view request) {
        return split.size >= 2 && split.size <= 3 && segments[1] == request && (split.size == 2 || segments[2].empty());
    };
    const bool reading = method == http::verb::get || method == http::verb::head;
    if (isBare("pipe") || isBare("replays")) {
        if (!readCode_.Matches(segments[0])) return NotFound();
        if (!reading) return MethodNotAllowed("GET, HEAD");
        if (segments[1] == "replays") {
            return LeaderboardReply(Reply::Text(http::status::ok, cache_.Current()->replaysBody));
        }
        // The board's ready-made responses carry their own headers.
        Reply reply;
        reply.board = cache_.Current();
        return reply;
    }
    if (split.size == 3 && segments[1] == "replay" && readCode_.Matches(segments[0])) {
        if (!reading) return MethodNotAllowed("GET, HEAD");
        return ReplayBytes(segments[2]);
    }
    // "/lb/<code>/daily/<day>[/]" and "/lb/<code>/daily/<day>/replays[/]".
    const bool isDailyBoard = split.size >= 3 && segments[1] == "daily" &&
                              (split.size == 3 || (split.size == 4 && segments[3].empty()));
    const bool isDailyReplays = split.size >= 4 && segments[1] == "daily" && segments[3] == "replays" &&
                                (split.size == 4 || (split.size == 5 && segments[4].empty()));
    if (replayDesk_.tickets && replayDesk_.tickets->Daily() && (isDailyBoard || isDailyReplays)) {
        if (!readCode_.Matches(segments[0])) return NotFound();
        if (!reading) return MethodNotAllowed("GET, HEAD");
        return DailyBoard(segments[2], isDailyReplays);
    }
    const bool isAdd = split.size == 4 && segments[1] == "add";
    const bool isTicket = replayDesk_.tickets && isBare("ticket");
    const bool isReplay = replayDesk_.verifier && split.size == 3 && segments[1] == "replay";
    if ((!isAdd && !isTicket && !isReplay) || !writeCode_.Matches(segments[0])) return NotFound();
    // These change the board (or hand out a ticket), so they are never done for a HEAD request.
    if (isReplay && method != http::verb::post) return MethodNotAllowed("POST");
    if (!isReplay && method != http::verb::get) return MethodNotAllowed("GET");
    if (const std::string_view refusal = originPolicy_.Refusal(page, host); !refusal.empty()) {
        return LeaderboardReply(Reply::Text(http::status::forbidden, std::string(refusal)));
    }
    if (isTicket) return RouteTicket(query, clientAddress);
    if (isReplay) return RouteReplay(segments[2], query, body, clientAddress);
    if (replayDesk_.verifiedOnly) {
        return LeaderboardReply(Reply::Text(http::status::forbidden,
                                             "This board takes verified rounds only: send the round's replay\n"));
    }
    auto parsed = Submission::Parse(segments[2], segments[3]);
    if (auto* problem = std::get_if<std::string>(&parsed)) return BadRequest(*problem);
    Submission::ParsedRoundId round = Submission::ParseRoundId(query);
    if (!round.problem.empty()) return BadRequest(round.problem);
    const Submission& checked = std::get<Submission>(parsed);
    return Submission(checked.Name(), checked.Score(), std::move(round.id));
}

RequestRouter::Outcome RequestRouter::RouteTicket(std::string_view query, const std::string& clientAddress) const {
    // "spare=1": a ticket fetched ahead, for a round the game may play offline. "daily=1": the
    // day's round, the same for every player.
    const QueryValue spare = ValueInQuery(query, "spare");
    if (spare.repeated || (spare.found && spare.value != "1" && spare.value != "0")) {
        return BadRequest("spare must be given once, as 1 or 0");
    }
    const QueryValue daily = ValueInQuery(query, "daily");
    if (daily.repeated || (daily.found && daily.value != "1" && daily.value != "0")) {
        return BadRequest("daily must be given once, as 1 or 0");
    }
    const bool wantsSpare = spare.found && spare.value == "1";
    const bool wantsDaily = daily.found && daily.value == "1";
    if (wantsSpare && wantsDaily) {
        // The daily board takes a round only within its day, so it cannot be fetched ahead.
        return BadRequest("a daily ticket cannot be a spare one (the day's round is played on its day)");
    }
    const TicketBook::Kind kind = wantsDaily   ? TicketBook::Kind::Daily
                                  : wantsSpare ? TicketBook::Kind::Spare
                                               : TicketBook::Kind::NextRound;
    if (wantsDaily && !replayDesk_.tickets->Daily()) return NotFound();
    GroupCommitWriter& writer = writer_;
    const TicketBook* tickets = replayDesk_.tickets;
    // Kept in the board's store before it is handed out, so that any process sharing the store
    // takes the round played on it.
    return Deferred([&writer, tickets, kind, address = clientAddress](Deliver deliver) {
        writer.RunOnStore([tickets, kind, address, deliver = std::move(deliver)](BoardStore* store) {
            std::optional<TicketBook::Ticket> ticket;
            try {
                if (store) ticket = tickets->Issue(*store, address, kind);
            } catch (const std::exception&) {
                ticket.reset();
            }
            if (!ticket) {
                Reply reply = Reply::Text(http::status::service_unavailable, "Busy; try again shortly.\n");
                reply.headers.emplace_back(http::field::retry_after, "1");
                deliver(LeaderboardReply(std::move(reply)));
                return;
            }
            // The daily ticket names its day after the seed; the other answers are as they were.
            deliver(LeaderboardReply(Reply::Text(
                http::status::ok, ticket->code + "|" + std::to_string(ticket->seed) +
                                      (ticket->day ? "|" + DailyDeal::DateOf(*ticket->day) : std::string()) + "\n")));
        });
    });
}

RequestRouter::Outcome RequestRouter::RouteReplay(std::string_view nameSegment, std::string_view query,
                                                    std::string_view body, const std::string& clientAddress) const {
    Submission::ParsedName name = Submission::ParseName(nameSegment);
    if (!name.problem.empty()) return BadRequest(name.problem);
    Submission::ParsedRoundId round = Submission::ParseRoundId(query);
    if (!round.problem.empty()) return BadRequest(round.problem);
    // The id is what makes a replay sent again (after a lost answer) a repeat.
    if (round.id.empty()) return BadRequest("a replay needs its round id (round=…)");
    const QueryValue ticket = ValueInQuery(query, "ticket");
    if (ticket.repeated) return BadRequest("the ticket is given more than once");
    if (ticket.found && !TicketBook::IsWellFormed(ticket.value)) {
        return BadRequest("the ticket must be 32 lowercase hexadecimal digits");
    }
    VerificationRequest request{std::move(name.text), std::move(round.id), std::string(ticket.value),
                                    std::string(body), clientAddress};
    VerificationQueue* verifier = replayDesk_.verifier;
    return Deferred([verifier, dailyBoards = dailyBoards_, request = std::move(request)](Deliver deliver) mutable {
        verifier->Submit(std::move(request), [dailyBoards, deliver = std::move(deliver)](Reply reply) {
            // The round may be on a daily board: the sender reads it there next.
            if (reply.status == http::status::ok) dailyBoards->ForgetAll();
            deliver(std::move(reply));
        });
    });
}

RequestRouter::Outcome RequestRouter::ReplayBytes(std::string_view roundId) const {
    const std::string id(roundId);
    if (Submission::ParseRoundId("round=" + id).problem.size() > 0) return NotFound();
    GroupCommitWriter& writer = writer_;
    const std::int32_t firstOpenDay = FirstOpenDay();
    return Deferred([&writer, id, firstOpenDay](Deliver deliver) {
        writer.RunOnStore([id, firstOpenDay, deliver = std::move(deliver)](BoardStore* store) {
            if (!store) {
                Reply reply = Reply::Text(http::status::service_unavailable, "Busy; try again shortly.\n");
                reply.headers.emplace_back(http::field::retry_after, "1");
                deliver(LeaderboardReply(std::move(reply)));
                return;
            }
            std::optional<std::string> bytes;
            try {
                bytes = store->Replay(id, firstOpenDay);
            } catch (const std::exception&) {
                deliver(LeaderboardReply(
                    Reply::Text(http::status::service_unavailable, "The replay could not be read; try again.\n")));
                return;
            }
            if (!bytes) {
                deliver(LeaderboardReply(Reply::Text(http::status::not_found, "No replay for this round\n")));
                return;
            }
            Reply reply = Reply::Text(http::status::ok, std::move(*bytes));
            reply.contentType = "application/octet-stream";
            deliver(LeaderboardReply(std::move(reply)));
        });
    });
}

std::int32_t RequestRouter::FirstOpenDay() const {
    // Without tickets there are no daily rounds; every record may be handed out.
    if (!replayDesk_.tickets) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(
        DailyDeal::DayOf(replayDesk_.tickets->Now() - replayDesk_.dailyGrace).time_since_epoch().count());
}

RequestRouter::Outcome RequestRouter::DailyBoard(std::string_view date, bool withReplays) const {
    const std::optional<DailyDeal::Day> day = DailyDeal::ParseDate(date);
    if (!day) return BadRequest("the day must be a date written YYYY-MM-DD, such as 2027-01-03");
    const auto dayNumber = static_cast<std::int32_t>(day->time_since_epoch().count());
    // A day still open keeps its rounds' records to itself (see BoardStore::Replay), so its
    // lines name no replay yet.
    const bool open = dayNumber >= FirstOpenDay();
    const auto answer = [withReplays](const RenderedBoard& board) {
        return LeaderboardReply(Reply::Text(http::status::ok, withReplays ? board.replaysBody : board.body));
    };
    // A board kept was rendered as its day stood then; one that closed since is read anew.
    const DailyBoardCache::Key cacheKey{dayNumber, open};
    if (const auto kept = dailyBoards_->Fresh(cacheKey, DailyBoardCache::Clock::now())) return answer(*kept);
    GroupCommitWriter& writer = writer_;
    const std::uint64_t generation = dailyBoards_->Generation();
    return Deferred([&writer, dailyBoards = dailyBoards_, generation, cacheKey, dayNumber, answer, open](Deliver deliver) {
        writer.RunOnStore([dailyBoards, generation, cacheKey, dayNumber, answer, open,
                           deliver = std::move(deliver)](BoardStore* store) {
            std::optional<std::vector<BoardEntry>> entries;
            try {
                if (store) entries = store->DailyBest(dayNumber, BoardCache::boardSize);
            } catch (const std::exception&) {
                entries.reset();
            }
            if (!entries) {
                Reply reply = Reply::Text(http::status::service_unavailable, "Busy; try again shortly.\n");
                reply.headers.emplace_back(http::field::retry_after, "1");
                deliver(LeaderboardReply(std::move(reply)));
                return;
            }
            if (open) {
                for (BoardEntry& entry : *entries) {
                    entry.replayRoundId.clear();
                    entry.replayVersion.reset();
                }
            }
            const auto board = std::make_shared<const RenderedBoard>(*entries);
            dailyBoards->Keep(cacheKey, board, generation, DailyBoardCache::Clock::now());
            deliver(answer(*board));
        });
    });
}

void RequestRouter::Submit(Submission submission, Deliver deliver) const {
    // The writer reports only an outcome; ReplyFor turns it into the HTTP answer just before
    // delivery.
    writer_.Submit(std::move(submission),
                   [deliver = std::move(deliver)](AddOutcome outcome) { deliver(ReplyFor(outcome)); });
}

std::string RequestRouter::Redacted(std::string_view target) const {
    std::string masked;
    RedactInto(masked, target);
    return masked;
}

void RequestRouter::RedactInto(std::string& masked, std::string_view target) const {
    writeCodeMask_.MaskInto(masked, target);
}

}  // namespace chompstop::server

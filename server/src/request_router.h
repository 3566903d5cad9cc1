#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "access_code.h"
#include "board_cache.h"
#include "daily_board_cache.h"
#include "group_commit_writer.h"
#include "host_policy.h"
#include "origin_policy.h"
#include "rate_limiter.h"
#include "verification_queue.h"
#include "reply.h"
#include "static_files.h"
#include "ticket_book.h"
#include "write_code_mask.h"

namespace chompstop::server {

// What the board does with replays. Without a verifier there is no ticket or replay request.
struct ReplayDesk {
    bool verifiedOnly = false;
    VerificationQueue* verifier = nullptr;
    TicketBook* tickets = nullptr;
    // How long after its day a daily board still takes rounds; until then its rounds' records
    // are not handed out.
    std::chrono::seconds dailyGrace{1800};
    // How long a daily board read from the store is answered again without reading it anew.
    std::chrono::milliseconds dailyBoardRefresh{1000};
};

// Decides what each request gets:
//   GET  /lb/<write code>/add/<name>/<score>      stores a score, answered once it is committed
//   GET  /lb/<write code>/ticket/                 a round ticket, "<ticket>|<seed>"
//   GET  /lb/<write code>/ticket/?daily=1         the day's round, "<ticket>|<seed>|<YYYY-MM-DD>"
//   POST /lb/<write code>/replay/<name>?round=…   a round's record, verified by playing it
//   GET  /lb/<read code>/pipe/                    the board, "name|score" lines, best first
//   GET  /lb/<read code>/replays/                 the board with each entry's replay, if any
//   GET  /lb/<read code>/replay/<round id>        a stored round's record
//   GET  /lb/<read code>/daily/<YYYY-MM-DD>/      that day's board, "name|score" lines, best first
//   GET  /lb/<read code>/daily/<YYYY-MM-DD>/replays/  the same with each entry's replay, if any
//   GET  /<file>                                  the web build, when a web directory is set
// A wrong code is answered exactly like a path that does not exist.
class RequestRouter {
public:
    using Deliver = std::function<void(Reply)>;
    // Work answered later, off the I/O thread: it calls `deliver` once.
    using Deferred = std::function<void(Deliver deliver)>;
    // A checked add, for Submit(); deferred work; everything else is answered at once.
    using Outcome = std::variant<Reply, Submission, Deferred>;

    RequestRouter(const std::string& writeCode, const std::string& readCode, BoardCache& cache, GroupCommitWriter& writer,
                  RateLimiter& rateLimiter, std::optional<StaticFiles> staticFiles,
                  OriginPolicy originPolicy = OriginPolicy({}), ReplayDesk replayDesk = {},
                  HostPolicy hostPolicy = HostPolicy({}));

    // Whether the request's body is to be read (up to RoundRecord::MaxBytes) before routing it:
    // only a replay POST with the write code has one.
    bool TakesBody(boost::beast::http::verb method, std::string_view target) const;

    // `target` is in origin form ("/path?query"); `page` is what the request says about the page
    // that made it, `host` the authority the client addressed.
    Outcome Route(boost::beast::http::verb method, std::string_view target, const std::string& clientAddress,
                  const StaticFiles::Request& fileRequest = {}, const OriginPolicy::Signals& page = {},
                  std::string_view host = {}, std::string_view body = {}) const;

    // Queues an add; `deliver` runs once, on the writer thread, after the commit (or at once when
    // the add is refused).
    void Submit(Submission submission, Deliver deliver) const;

    // The target as it may appear in a log: whatever stands in the code position is masked,
    // since a near miss of the write code would give most of it away, and the write code is
    // masked wherever else and however encoded a client put it (see WriteCodeMask).
    std::string Redacted(std::string_view target) const;
    // The same into `masked`, which keeps its capacity from one request to the next.
    void RedactInto(std::string& masked, std::string_view target) const;

private:
    Outcome RouteLeaderboard(boost::beast::http::verb method, std::string_view path, std::string_view query,
                              const OriginPolicy::Signals& page, std::string_view host,
                              const std::string& clientAddress, std::string_view body) const;
    Outcome RouteTicket(std::string_view query, const std::string& clientAddress) const;
    Outcome RouteReplay(std::string_view nameSegment, std::string_view query, std::string_view body,
                        const std::string& clientAddress) const;
    Outcome ReplayBytes(std::string_view roundId) const;
    Outcome DailyBoard(std::string_view date, bool withReplays) const;
    // The first day whose board still takes rounds (today, or yesterday within the grace), as
    // days since 1970-01-01.
    std::int32_t FirstOpenDay() const;

    AccessCode writeCode_;
    WriteCodeMask writeCodeMask_;
    AccessCode readCode_;
    BoardCache& cache_;
    GroupCommitWriter& writer_;
    RateLimiter& rateLimiter_;
    std::optional<StaticFiles> staticFiles_;
    OriginPolicy originPolicy_;
    ReplayDesk replayDesk_;
    HostPolicy hostPolicy_;
    // Shared with the deferred work that reads and stores; the router itself is immutable.
    std::shared_ptr<DailyBoardCache> dailyBoards_;
};

}  // namespace chompstop::server

#include "replay_verifier.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <future>
#include <optional>

#include "engine/core/random.h"
#include "game/replay/daily_round.h"
#include "thread_cpu_time.h"

namespace chompstop::server {
namespace http = boost::beast::http;

namespace {

Reply Answer(http::status status, std::string text) { return Reply::Verdict(status, std::move(text)); }

Reply Busy(std::string text) { return Reply::Busy(std::move(text)); }

Reply Stopping() { return Busy("The service is stopping; send the round again shortly."); }

// The same round's record, whatever id it is sent under: its start and its end state.
std::string FingerprintOf(const game::RoundRecord& record) {
    char text[40];
    std::snprintf(text, sizeof text, "%016" PRIx64 "-%016" PRIx64, record.startHash, record.endHash);
    return text;
}

int OutsidePauses(const game::RoundRecord& record) {
    int pauses = 0;
    for (const game::RoundRecord::PauseChange& change : record.pauses) pauses += change.paused ? 1 : 0;
    return pauses;
}

// The UTC date and time a moment falls on, to the minute, for an answer.
std::string MinuteOf(TicketBook::Clock::time_point time) {
    const DailyDeal::Day day = DailyDeal::DayOf(time);
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(time - DailyDeal::StartOf(day)).count();
    char text[32];
    std::snprintf(text, sizeof text, " %02d:%02d UTC", static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
    return DailyDeal::DateOf(day) + text;
}

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

}  // namespace

ReplayVerifier::ReplayVerifier(Limits limits, ReplayRules rules, const RoundReplayer& replayer, TicketBook& tickets,
                               const BoardCache& cache, GroupCommitWriter& writer, Log& log)
    : limits_(limits),
      rules_(rules),
      replayer_(replayer),
      tickets_(tickets),
      cache_(cache),
      writer_(writer),
      log_(log),
      budget_(limits.cpuSecondsPerSecond, limits.cpuBurstSeconds) {
    for (std::size_t index = 0; index < limits_.workers; ++index) {
        workers_.emplace_back([this] { Work(); });
    }
}

ReplayVerifier::~ReplayVerifier() { Stop(); }

void ReplayVerifier::Submit(Request request, Deliver deliver) {
    // An address that has spent its budget is answered at once and takes no place in the queue.
    if (std::optional<Reply> refused = OverBudget(request.address)) {
        deliver(std::move(*refused));
        return;
    }
    std::unique_lock lock(mutex_);
    if (stopping_ || workers_.empty() || waiting_.size() >= limits_.maxWaiting) {
        lock.unlock();
        deliver(Busy("Busy: every verifier is at work; send the round again shortly."));
        return;
    }
    waiting_.push_back({std::move(request), std::move(deliver)});
    lock.unlock();
    wake_.notify_one();
}

void ReplayVerifier::Abandon() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        abandon_.store(true, std::memory_order_relaxed);
    }
    wake_.notify_all();
}

void ReplayVerifier::Stop() {
    Abandon();
    for (std::thread& worker : workers_) {
        if (worker.joinable()) worker.join();
    }
}

void ReplayVerifier::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) return;
        Waiting next = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        next.deliver(abandon_.load(std::memory_order_relaxed) ? Stopping() : Verify(next.request));
        lock.lock();
    }
}

Reply ReplayVerifier::Verify(const Request& request) {
    try {
        return Check(request);
    } catch (const std::exception& error) {
        log_.Line(std::string("verifying a replay failed: ") + error.what());
        return Busy("The round could not be verified; try again.");
    }
}

namespace {

Reply BudgetSpent(std::chrono::seconds retryAfter) {
    Reply reply = Answer(http::status::too_many_requests,
                         "replay refused: this address has used its share of verification time "
                         "(verification_cpu_ms_per_second); send the round again in " +
                             std::to_string(retryAfter.count()) + " s");
    reply.headers.emplace_back(http::field::retry_after, std::to_string(retryAfter.count()));
    return reply;
}

}  // namespace

std::optional<Reply> ReplayVerifier::OverBudget(const std::string& address) {
    const VerificationBudget::Permission permission = budget_.MayStart(address);
    if (permission.granted) return std::nullopt;
    return BudgetSpent(permission.retryAfter);
}

std::optional<TicketBook::ClaimResult> ReplayVerifier::ClaimOnStore(const Request& request) {
    std::promise<std::optional<TicketBook::ClaimResult>> claimed;
    writer_.RunOnStore([&](BoardStore* store) {
        std::optional<TicketBook::ClaimResult> result;
        try {
            if (store) result = tickets_.Claim(*store, request.ticket, request.roundId);
        } catch (const std::exception& error) {
            log_.Line(std::string("claiming a ticket failed: ") + error.what());
        }
        claimed.set_value(result);
    });
    return claimed.get_future().get();
}

Reply ReplayVerifier::Check(const Request& request) {
    const std::string_view bytes = request.bytes;
    if (bytes.size() > game::RoundRecord::MaxBytes) {
        return Answer(http::status::payload_too_large, "replay refused: larger than any round's record");
    }
    // Another version's record is not damaged: the game is told which version this board plays.
    if (game::RoundRecord::OfAnotherVersion(bytes)) {
        const std::optional<std::uint32_t> version = game::RoundRecord::SimulationVersionOf(bytes);
        return Answer(http::status::unprocessable_entity,
                      "replay refused: recorded by " +
                          (version ? "game version " + std::to_string(*version) : std::string("another version of the game")) +
                          "; this server plays version " + std::to_string(game::RoundRecord::SimulationVersion));
    }
    const std::optional<game::RoundRecord> decoded = game::RoundRecord::Decode(bytes);
    if (!decoded) {
        return Answer(http::status::bad_request, "replay refused: the record is " + game::RoundRecord::Problem(bytes));
    }
    const game::RoundRecord& record = *decoded;
    if (const ReplayRules::Verdict verdict = ReplayRules::CheckStart(record); verdict.breach != ReplayRules::Breach::None) {
        return Answer(http::status::bad_request, verdict.reason);
    }
    if (const ReplayRules::Verdict verdict = rules_.Check(record); verdict.breach != ReplayRules::Breach::None) {
        return Answer(http::status::bad_request, verdict.reason);
    }
    if (request.ticket.empty() && limits_.ticketRequired) {
        return Answer(http::status::conflict,
                      "replay refused: this board ranks only rounds played on a ticket it issued, and this round "
                      "has none");
    }
    // The day's deal is the same for every player, so a daily round is known by its seed alone;
    // it ranks on its day's board only, and only on a daily ticket.
    const std::optional<DailyDeal::Day> dealtAsDaily =
        tickets_.Daily() ? tickets_.Daily()->RecentDayDealing(tickets_.Now(), [&](std::uint64_t seed) {
            return engine::Random(seed).GetState() == record.random;
        })
                         : std::nullopt;
    const auto dailyRefusal = [](DailyDeal::Day day) {
        return Answer(http::status::conflict, "replay refused: this is the daily round of " + DailyDeal::DateOf(day) +
                                                  ", which ranks only on that day's board: send it with the daily "
                                                  "ticket it was dealt on");
    };
    if (request.ticket.empty() && dealtAsDaily) return dailyRefusal(*dealtAsDaily);
    if (std::optional<Reply> refused = OverBudget(request.address)) return std::move(*refused);

    // A round stored before is answered as stored (its answer may have been lost); the same round
    // under another id is refused.
    const std::string fingerprint = FingerprintOf(record);
    std::promise<std::optional<BoardStore::ReplayUse>> lookedUp;
    writer_.RunOnStore([&](BoardStore* store) {
        std::optional<BoardStore::ReplayUse> use;
        try {
            if (store) use = store->ReplayUseOf(request.roundId, fingerprint);
        } catch (const std::exception& error) {
            log_.Line(std::string("looking up a replay failed: ") + error.what());
        }
        lookedUp.set_value(use);
    });
    const std::optional<BoardStore::ReplayUse> use = lookedUp.get_future().get();
    if (!use) return Busy("Busy; try again shortly.");
    if (*use == BoardStore::ReplayUse::RoundStored) return Answer(http::status::ok, "OK");
    if (*use == BoardStore::ReplayUse::ReplayStored) {
        return Answer(http::status::conflict, "replay refused: this round was sent before");
    }

    std::optional<DailyDeal::Day> day;
    bool playedOffline = false;
    if (!request.ticket.empty()) {
        const std::optional<TicketBook::ClaimResult> claimed = ClaimOnStore(request);
        if (!claimed) return Busy("Busy; try again shortly.");
        if (claimed->claim == TicketBook::Claim::Unknown) {
            return Answer(http::status::conflict, "replay refused: the round's ticket is unknown or expired");
        }
        if (claimed->claim == TicketBook::Claim::UsedByAnotherRound) {
            return Answer(http::status::conflict, "replay refused: the round's ticket was used by another round");
        }
        day = claimed->ticket.day;
        if (!day && dealtAsDaily) return dailyRefusal(*dealtAsDaily);
        const double wallSeconds = std::chrono::duration<double>(tickets_.Now() - claimed->ticket.issuedAt).count();
        const double gameSeconds = engine::Clock::TicksToSeconds(record.GameTicks());
        if (wallSeconds < gameSeconds) {
            return Answer(http::status::bad_request, "replay refused: the round lasted " + Seconds(gameSeconds) +
                                                         " of game time, but its ticket was issued only " +
                                                         Seconds(wallSeconds) + " ago");
        }
        if (engine::Random(claimed->ticket.seed).GetState() != record.random) {
            if (day) {
                return Answer(http::status::bad_request,
                              "replay refused: the round was not dealt from its daily ticket's seed (the daily round of " +
                                  DailyDeal::DateOf(*day) +
                                  "); a round for the main board is sent with a ticket for the next round");
            }
            return Answer(http::status::bad_request, "replay refused: the round was not dealt from its ticket's seed");
        }
        if (day && !game::DailyRound::OnItsScreen(record)) {
            const game::RoundRecord::SafeArea& safe = record.safeArea;
            return Answer(http::status::bad_request,
                          "replay refused: the daily round of " + DailyDeal::DateOf(*day) + " is played on a screen of " +
                              std::to_string(game::DailyRound::ScreenWidth) + " x " +
                              std::to_string(game::DailyRound::ScreenHeight) +
                              " with no safe area, the same for every player, and this one was played on " +
                              std::to_string(record.screenWidth) + " x " + std::to_string(record.screenHeight) +
                              (safe == game::RoundRecord::SafeArea{} ? std::string()
                                                                       : " with a safe area of " + std::to_string(safe.left) + ", " +
                                                                             std::to_string(safe.bottom) + ", " +
                                                                             std::to_string(safe.right) + ", " +
                                                                             std::to_string(safe.top)));
        }
        if (day) {
            const TicketBook::Clock::time_point closed =
                DailyDeal::StartOf(*day + std::chrono::days(1)) + limits_.dailyGrace;
            if (tickets_.Now() >= closed) {
                return Answer(http::status::bad_request,
                              "replay refused: the daily ticket was for " + DailyDeal::DateOf(*day) +
                                  ", whose board closed at " + MinuteOf(closed) + " (daily_grace_seconds " +
                                  std::to_string(limits_.dailyGrace.count()) + ")");
            }
        }
        playedOffline = claimed->ticket.spare;
        const int pauses = OutsidePauses(record);
        const double latest = gameSeconds + static_cast<double>(pauses) * static_cast<double>(limits_.pauseAllowance.count()) +
                              static_cast<double>(limits_.wallSlack.count());
        if (!claimed->ticket.spare && wallSeconds > latest) {
            return Answer(http::status::bad_request,
                          "replay refused: the round lasted " + Seconds(gameSeconds) + " of game time with " +
                              std::to_string(pauses) + " pauses, but arrived " + Seconds(wallSeconds) +
                              " after its ticket was issued (ticket_slack_seconds " +
                              std::to_string(limits_.wallSlack.count()) + ", pause_allowance_seconds " +
                              std::to_string(limits_.pauseAllowance.count()) + ")");
        }
    }

    // A playback gets no more CPU time than the sender's budget holds: a record made to be costly
    // is stopped when the address's share is spent, not at the time limit. Both are measured as
    // they are meant: the share in the CPU time the playback used, the limit in wall time. A busy
    // machine then slows an honest round without ever spending its sender's share.
    const double budgetLeft = budget_.Remaining(request.address);
    const auto deadline = std::chrono::steady_clock::now() + limits_.timeLimit;
    const double cpuBefore = ThreadCpuSeconds();
    const RoundReplayer::Outcome played =
        replayer_.Play(record, deadline, &abandon_, std::max(0.0, budgetLeft));
    budget_.Charge(request.address, ThreadCpuSeconds() - cpuBefore);
    switch (played.end) {
    case RoundReplayer::Outcome::End::OutOfCpuAllowance: {
        // Stopped for the budget, which may hold a crumb still (the allowance is looked at every
        // few frames): the sender waits for a bucket as full as this playback wanted.
        budget_.Charge(request.address, std::max(0.0, budget_.Remaining(request.address)));
        const double perSecond = limits_.cpuSecondsPerSecond;
        return BudgetSpent(std::chrono::seconds(
            static_cast<long long>(std::ceil(std::max(limits_.cpuBurstSeconds, budgetLeft) / perSecond))));
    }
    case RoundReplayer::Outcome::End::Abandoned:
        return Stopping();
    case RoundReplayer::Outcome::End::Failed:
        log_.Line("playing a replay failed: " + played.problem);
        return Busy("The round could not be verified; try again.");
    case RoundReplayer::Outcome::End::TimedOut:
        return Answer(http::status::bad_request, "replay refused: it takes longer to play than the server allows");
    case RoundReplayer::Outcome::End::DidNotEnd:
        return Answer(http::status::bad_request, "replay refused: the round does not end where the record does");
    case RoundReplayer::Outcome::End::FramesAfterEnd:
        return Answer(http::status::bad_request, "replay refused: the record goes on after the round's end");
    case RoundReplayer::Outcome::End::Finished:
        break;
    }
    if (played.startHash != record.startHash || played.endHash != record.endHash || played.score != record.score ||
        played.frames != record.FrameCount()) {
        return Answer(http::status::bad_request, "replay refused: it does not play to what it claims");
    }
    if (const ReplayRules::Verdict verdict = rules_.CheckPlayed(played.report);
        verdict.breach != ReplayRules::Breach::None) {
        return Answer(http::status::bad_request, verdict.reason);
    }

    // Once the board is full, a round that would not enter it is not worth a commit; the score
    // compared is the one its playback came to, never the one it claims.
    const std::shared_ptr<const RenderedBoard> board = cache_.Current();
    if (!day && board->entryCount >= BoardCache::boardSize && played.score <= board->lowestScore) {
        return Answer(http::status::ok, "OK");
    }

    const std::optional<std::int32_t> dayNumber =
        day ? std::optional<std::int32_t>(static_cast<std::int32_t>(day->time_since_epoch().count())) : std::nullopt;
    Submission submission(request.name, played.score, request.roundId, request.bytes, fingerprint, dayNumber);
    if (playedOffline) submission.MarkPlayedOffline();
    std::promise<AddOutcome> stored;
    writer_.Submit(std::move(submission),
                   [&stored](AddOutcome outcome) { stored.set_value(outcome); });
    switch (stored.get_future().get()) {
    case AddOutcome::Stored:
        return Answer(http::status::ok, "OK");
    case AddOutcome::Failed:
        return Busy("The score could not be stored; try again.");
    case AddOutcome::Overloaded:
    case AddOutcome::ShuttingDown:
        break;
    }
    return Busy("Busy; try again shortly.");
}

}  // namespace chompstop::server

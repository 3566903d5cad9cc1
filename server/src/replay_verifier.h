#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "board_cache.h"
#include "group_commit_writer.h"
#include "log.h"
#include "replay_rules.h"
#include "reply.h"
#include "round_replayer.h"
#include "ticket_book.h"
#include "verification_budget.h"
#include "verification_queue.h"

namespace chompstop::server {

// Takes the replays of rounds sent to the board and verifies each by playing it: checks its
// record (the game version, the start, the frames, the taps), its ticket (which a verified board requires),
// and the sender's verification budget, then plays it in
// the game's simulation on one of a bounded pool of worker threads, with a time limit per
// replay, and stores the score the playback came to with the record. A replay that does not
// play to the end it claims is refused, and so is one the checks catch; nothing refused is
// stored.
class ReplayVerifier final : public VerificationQueue {
public:
    struct Limits {
        // 0 when the verifier only plays what Verify is given (jobs taken from the board's store).
        std::size_t workers = 2;
        // Replays waiting for a worker at most; beyond it the newcomer is answered 503.
        std::size_t maxWaiting = 64;
        std::chrono::milliseconds timeLimit{5000};
        // A verified board ranks only rounds on a ticket it issued.
        bool ticketRequired = false;
        // A round on a ticket for the next round arrives within its game time, this much for
        // each time it was paused from outside (the app sent to the background: no frames run,
        // so the record cannot say for how long) and this slack (the menu before the round, the
        // upload after it). A spare ticket's round was played offline and is not bounded so.
        std::chrono::seconds wallSlack{60};
        std::chrono::seconds pauseAllowance{600};
        // CPU seconds of verification a client address may spend, refilled per second, and the
        // most it may hold; 0 a second turns the budget off.
        double cpuSecondsPerSecond = 0;
        double cpuBurstSeconds = 0;
        // A daily round is taken until this long after its day ended (a round begun just before
        // midnight); later, its day's board is closed.
        std::chrono::seconds dailyGrace{1800};
    };

    using Request = VerificationRequest;

    ReplayVerifier(Limits limits, ReplayRules rules, const RoundReplayer& replayer, TicketBook& tickets,
                   const BoardCache& cache, GroupCommitWriter& writer, Log& log);
    ~ReplayVerifier();
    ReplayVerifier(const ReplayVerifier&) = delete;
    ReplayVerifier& operator=(const ReplayVerifier&) = delete;

    // Queues the replay; `deliver` runs once, on a worker thread or the writer's (at once, with
    // a 503, when every worker is busy and the queue is full, or there are no workers).
    void Submit(Request request, Deliver deliver) override;

    // Verifies on the calling thread and answers when the round is stored or refused.
    Reply Verify(const Request& request);

    // From now on every replay is answered 503 at once: a playback in progress gives up before
    // its next frame, and queued ones are not played. Does not wait.
    void Abandon() override;
    // Abandons, then waits for the workers to end (each has at most a frame to finish).
    void Stop() override;

private:
    struct Waiting {
        Request request;
        Deliver deliver;
    };

    void Work();
    Reply Check(const Request& request);
    std::optional<Reply> OverBudget(const std::string& address);
    std::optional<TicketBook::ClaimResult> ClaimOnStore(const Request& request);

    const Limits limits_;
    const ReplayRules rules_;
    const RoundReplayer& replayer_;
    TicketBook& tickets_;
    const BoardCache& cache_;
    GroupCommitWriter& writer_;
    Log& log_;
    VerificationBudget budget_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Waiting> waiting_;
    bool stopping_ = false;
    // Read by playbacks between frames, without the mutex.
    std::atomic<bool> abandon_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace chompstop::server

#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "board_cache.h"
#include "board_store.h"
#include "log.h"
#include "submission.h"

namespace chompstop::server {

enum class AddOutcome { Stored, Failed, Overloaded, ShuttingDown };

// Owns the store and is the only thread that touches it. Adds that arrive while a commit is
// running wait and go into the next transaction together, so one commit (one fsync) answers
// many requests; each request is answered only after the transaction holding it committed.
// When no adds come, the board is re-read every refresh interval, which brings in scores that
// other processes sharing the database committed.
class GroupCommitWriter {
public:
    using Completion = std::function<void(AddOutcome)>;

    struct Limits {
        std::size_t maxBatchSize;
        std::size_t maxPendingAdds;
        std::chrono::milliseconds boardRefresh;
    };

    // Reads the board once before returning, so a broken database stops the start-up.
    GroupCommitWriter(std::unique_ptr<BoardStore> store, BoardCache& cache, Log& log, Limits limits);
    ~GroupCommitWriter();

    GroupCommitWriter(const GroupCommitWriter&) = delete;
    GroupCommitWriter& operator=(const GroupCommitWriter&) = delete;

    // `done` runs exactly once, on the writer thread (or at once when the add is refused).
    void Submit(Submission submission, Completion done);

    // Commits and answers everything already submitted, then stops the thread.
    void Stop();

    // Re-reads the board soon, from the writer thread; for news of another process's commit.
    void RequestRefresh();

    // Runs `job` on the writer thread, before the next batch, with the store; with nullptr
    // instead when the writer is stopping or too much is waiting. A lookup costs far less than a
    // commit, so jobs go ahead of waiting adds.
    using StoreJob = std::function<void(BoardStore*)>;
    void RunOnStore(StoreJob job);

private:
    struct PendingAdd {
        Submission submission;
        Completion done;
    };

    void Run();
    void RunJobs(std::unique_lock<std::mutex>& lock);
    void Commit(std::vector<PendingAdd>& batch, bool refreshRequested);
    void RefreshBoard();
    void Publish(std::vector<BoardEntry> board);
    bool MayChangeBoard(const std::vector<PendingAdd>& batch) const;

    std::unique_ptr<BoardStore> store_;
    BoardCache& cache_;
    Log& log_;
    const Limits limits_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<PendingAdd> pending_;
    std::deque<StoreJob> jobs_;
    bool stopping_ = false;
    bool refreshRequested_ = false;
    bool refreshFailing_ = false;
    std::vector<BoardEntry> board_;  // as last read; only the writer thread touches it
    std::thread thread_;
};

}  // namespace chompstop::server

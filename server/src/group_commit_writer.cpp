#include "group_commit_writer.h"

#include <algorithm>
#include <utility>

namespace chompstop::server {

GroupCommitWriter::GroupCommitWriter(std::unique_ptr<BoardStore> store, BoardCache& cache, Log& log,
                                     Limits limits)
    : store_(std::move(store)), cache_(cache), log_(log), limits_(limits) {
    Publish(store_->Best(BoardCache::boardSize));
    thread_ = std::thread([this] { Run(); });
    store_->WatchChanges([this] { RequestRefresh(); });
}

void GroupCommitWriter::RequestRefresh() {
    {
        const std::lock_guard lock(mutex_);
        refreshRequested_ = true;
    }
    wake_.notify_one();
}

GroupCommitWriter::~GroupCommitWriter() {
    Stop();
    // The store goes first: its change listener calls RequestRefresh(), which needs the
    // mutex and condition variable that are destroyed after it otherwise.
    store_.reset();
}

void GroupCommitWriter::Submit(Submission submission, Completion done) {
    std::unique_lock lock(mutex_);
    if (stopping_) {
        lock.unlock();
        done(AddOutcome::ShuttingDown);
        return;
    }
    if (pending_.size() >= limits_.maxPendingAdds) {
        lock.unlock();
        done(AddOutcome::Overloaded);
        return;
    }
    pending_.push_back({std::move(submission), std::move(done)});
    lock.unlock();
    wake_.notify_one();
}

void GroupCommitWriter::RunOnStore(StoreJob job) {
    std::unique_lock lock(mutex_);
    if (stopping_ || jobs_.size() >= limits_.maxPendingAdds) {
        lock.unlock();
        job(nullptr);
        return;
    }
    jobs_.push_back(std::move(job));
    lock.unlock();
    wake_.notify_one();
}

void GroupCommitWriter::RunJobs(std::unique_lock<std::mutex>& lock) {
    while (!jobs_.empty()) {
        StoreJob job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job(store_.get());
        lock.lock();
    }
}

void GroupCommitWriter::Stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void GroupCommitWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        const bool woken = wake_.wait_for(lock, limits_.boardRefresh, [this] {
            return !pending_.empty() || !jobs_.empty() || stopping_ || refreshRequested_;
        });
        RunJobs(lock);
        if (pending_.empty()) {
            if (stopping_) return;
            if (!woken || refreshRequested_) {
                refreshRequested_ = false;
                lock.unlock();
                RefreshBoard();
                lock.lock();
            }
            continue;
        }
        std::vector<PendingAdd> batch;
        const std::size_t count = std::min(pending_.size(), limits_.maxBatchSize);
        batch.reserve(count);
        for (std::size_t index = 0; index < count; ++index) {
            batch.push_back(std::move(pending_.front()));
            pending_.pop_front();
        }
        const bool refresh = std::exchange(refreshRequested_, false);
        lock.unlock();
        Commit(batch, refresh);
        lock.lock();
    }
}

void GroupCommitWriter::Commit(std::vector<PendingAdd>& batch, bool refreshRequested) {
    std::vector<Submission> submissions;
    submissions.reserve(batch.size());
    for (const PendingAdd& add : batch) submissions.push_back(add.submission);
    AddOutcome outcome = AddOutcome::Stored;
    try {
        store_->AddAll(submissions);
    } catch (const std::exception& error) {
        log_.Line(std::string("storing ") + std::to_string(batch.size()) + " scores failed: " + error.what());
        outcome = AddOutcome::Failed;
    }
    if (refreshRequested || (outcome == AddOutcome::Stored && MayChangeBoard(batch))) {
        // The new board is in place before anyone hears "stored", so a read that follows an
        // answered add sees it.
        try {
            Publish(store_->Best(BoardCache::boardSize));
        } catch (const std::exception& error) {
            log_.Line(std::string("reading the board after a commit failed: ") + error.what());
        }
    }
    for (PendingAdd& add : batch) add.done(outcome);
}

void GroupCommitWriter::Publish(std::vector<BoardEntry> board) {
    cache_.Publish(board);
    board_ = std::move(board);
}

bool GroupCommitWriter::MayChangeBoard(const std::vector<PendingAdd>& batch) const {
    // Scores on the board only ever rise and ties go to the earlier score, so once the board
    // is full a score no higher than its last line can enter it neither as a new name nor as
    // a player's new best. Such batches spare the re-read.
    if (board_.size() < BoardCache::boardSize) return true;
    const std::int32_t lowest = board_.back().score;
    return std::any_of(batch.begin(), batch.end(),
                       [lowest](const PendingAdd& add) { return add.submission.Score() > lowest; });
}

void GroupCommitWriter::RefreshBoard() {
    try {
        Publish(store_->Best(BoardCache::boardSize));
        if (refreshFailing_) log_.Line("reading the board works again");
        refreshFailing_ = false;
    } catch (const std::exception& error) {
        // Logged once per outage rather than every refresh interval.
        if (!refreshFailing_) log_.Line(std::string("reading the board failed: ") + error.what());
        refreshFailing_ = true;
    }
}

}  // namespace chompstop::server

#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "log.h"
#include "replay_verifier.h"
#include "verification_queue.h"

namespace chompstop::server {

// Verification through a job table in the board's PostgreSQL database, so that every process
// sharing the board shares the work: a process that takes rounds writes each replay as a job and
// waits for its answer; a process with verifier threads takes waiting jobs, plays them and writes
// the answers. A front process with no verifier threads and verifier processes with no HTTP may
// run on separate machines.
//
// A verifier holds its job's row lock (FOR UPDATE SKIP LOCKED) in a transaction for as long as it
// plays the job, and writes the answer in that transaction: a verifier that dies mid-round leaves
// the job to the next one. The round itself is stored by the verifier's board writer; a job taken
// again after its round was stored finds the round stored and is answered as stored, and the
// board's unique keys keep a round from being stored twice.
//
// Answers wake the waiting process with a notice carrying the job's id, and new jobs wake the idle
// verifiers; both also look at the table every `recheck`, in case a notice was missed (a verifier
// that died lets go of its job without one).
class PostgresVerificationJobs final : public VerificationQueue {
public:
    static constexpr const char* jobsChannel = "chompstop_verification_jobs";
    static constexpr const char* answersChannel = "chompstop_verification_answers";

    struct Limits {
        // Threads taking jobs in this process; 0 for a front process.
        std::size_t verifierThreads = 0;
        // Whether this process takes rounds (has HTTP) and so waits for answers.
        bool takesRounds = true;
        // Rounds this process waits for at most; beyond it the newcomer is answered 503.
        std::size_t maxWaiting = 64;
        // A round whose job no verifier answered by then is answered 503, and its job withdrawn.
        std::chrono::milliseconds answerTimeout{10000};
        std::chrono::milliseconds recheck{1000};
    };

    // `verifier` plays the jobs this process's verifier threads take; it may be null when it has
    // none. Creates the job table when it is missing; throws a BoardStore::Failure when the
    // database cannot be reached.
    PostgresVerificationJobs(std::string address, Limits limits, ReplayVerifier* verifier, Log& log);
    ~PostgresVerificationJobs() override;
    PostgresVerificationJobs(const PostgresVerificationJobs&) = delete;
    PostgresVerificationJobs& operator=(const PostgresVerificationJobs&) = delete;

    void Submit(VerificationRequest request, Deliver deliver) override;
    void Abandon() override;
    void Stop() override;

private:
    struct Posting {
        VerificationRequest request;
        Deliver deliver;
    };
    struct Waiting {
        Deliver deliver;
        std::chrono::steady_clock::time_point deadline;
    };

    void RunFront();
    void RunVerifier();
    // Waits for the stop (and for the front, rounds to post), `socket` (when not negative) or
    // `timeout`, whichever comes first; answers whether `socket` has input.
    bool Await(bool front, int socket, std::chrono::steady_clock::duration timeout) const;
    void AnswerBusy(Deliver& deliver, std::string text);

    const std::string address_;
    const Limits limits_;
    ReplayVerifier* verifier_;
    Log& log_;

    // Readable once the queue stops, for every thread; the front's own also when jobs are to post.
    int stopDescriptor_ = -1;
    int postDescriptor_ = -1;
    std::atomic<bool> stopping_ = false;

    std::mutex mutex_;
    std::vector<Posting> toPost_;
    bool frontEnded_ = false;  // the front thread takes no more rounds
    // Rounds given to Submit and not answered yet, posted or not.
    std::atomic<std::size_t> pending_ = 0;

    std::thread front_;
    std::vector<std::thread> verifiers_;
};

}  // namespace chompstop::server

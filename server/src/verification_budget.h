#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace chompstop::server {

// The CPU time each client address may spend on verifying its rounds: a bucket of CPU seconds
// per address, `burst` full, refilled at `perSecond` CPU seconds a second. A playback is started
// only while the address's bucket holds something, is given no longer than what the bucket
// holds, and what it cost is taken out afterwards. An
// honest player sends a round every few minutes at a few milliseconds each and never notices;
// an address sending the costliest records it can make is held to its share. Buckets that have
// filled again are forgotten once many addresses are tracked.
class VerificationBudget {
public:
    using Clock = std::chrono::steady_clock;

    // `perSecond` of 0 turns the budget off.
    VerificationBudget(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}

    bool Enabled() const { return perSecond_ > 0; }
    // Whether the address may start a playback now; if not, how long until it may.
    struct Permission {
        bool granted = true;
        std::chrono::seconds retryAfter{0};
    };
    Permission MayStart(const std::string& address, Clock::time_point now = Clock::now());
    void Charge(const std::string& address, double cpuSeconds, Clock::time_point now = Clock::now());
    // The CPU seconds the address has left now (at most the burst); infinite with the budget off.
    double Remaining(const std::string& address, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double seconds;
        Clock::time_point updated;
    };

    static constexpr std::size_t pruneThreshold = 50000;

    Bucket& Refilled(const std::string& address, Clock::time_point now);
    void Prune(Clock::time_point now);

    const double perSecond_;
    const double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace chompstop::server

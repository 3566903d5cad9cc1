#pragma once

#include <chrono>
#include <mutex>
#include <string>

#include "address_buckets.h"

namespace chompstop::server {

// The CPU time each client address may spend on verifying its rounds: a bucket of CPU seconds
// per address, `burst` full, refilled at `perSecond` CPU seconds a second. A playback is started
// only while the address's bucket holds something, is given no longer than what the bucket
// holds, and what it cost is taken out afterwards. An honest player sends a round every few
// minutes at a few milliseconds each and never notices; an address sending the costliest records
// it can make is held to its share.
class VerificationBudget {
public:
    using Clock = AddressBuckets::Clock;

    // `perSecond` of 0 turns the budget off.
    VerificationBudget(double perSecond, double burst) : buckets_(perSecond, burst) {}

    bool Enabled() const { return buckets_.PerSecond() > 0; }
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
    std::mutex mutex_;
    AddressBuckets buckets_;
};

}  // namespace chompstop::server

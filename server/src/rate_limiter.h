#pragma once

#include <chrono>
#include <mutex>
#include <string>

#include "address_buckets.h"

namespace chompstop::server {

// A token bucket per client address: `burst` requests at once, refilled at `perSecond`.
class RateLimiter {
public:
    using Clock = AddressBuckets::Clock;

    RateLimiter(double perSecond, double burst) : buckets_(perSecond, burst) {}

    bool Enabled() const { return buckets_.PerSecond() > 0; }
    bool Allow(const std::string& address, Clock::time_point now = Clock::now());

private:
    std::mutex mutex_;
    AddressBuckets buckets_;
};

}  // namespace chompstop::server

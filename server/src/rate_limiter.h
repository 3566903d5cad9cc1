#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace chompstop::server {

// A token bucket per client address: `burst` requests at once, refilled at `perSecond`.
// Buckets that have filled up again are forgotten once many addresses are tracked, so a
// scan from many addresses cannot grow the table without bound.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}

    bool Enabled() const { return perSecond_ > 0; }
    bool Allow(const std::string& address, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point updated;
    };

    static constexpr std::size_t pruneThreshold = 50000;

    void Prune(Clock::time_point now);

    const double perSecond_;
    const double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace chompstop::server

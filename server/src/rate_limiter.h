#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace chompstop::server {

// A token bucket per client address: `burst` requests at once, refilled at `per_second`.
// Buckets that have filled up again are forgotten once many addresses are tracked, so a
// scan from many addresses cannot grow the table without bound.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(double per_second, double burst) : per_second_(per_second), burst_(burst) {}

    bool enabled() const { return per_second_ > 0; }
    bool allow(const std::string& address, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point updated;
    };

    static constexpr std::size_t prune_threshold = 50000;

    void prune(Clock::time_point now);

    const double per_second_;
    const double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace chompstop::server

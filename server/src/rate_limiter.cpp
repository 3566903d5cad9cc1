/*
 * Spends one token per allowed request and works out refills from the elapsed time when an address
 * returns, so no timer is needed.
 */
#include "rate_limiter.h"

#include <algorithm>

namespace chompstop::server {

bool RateLimiter::Allow(const std::string& address, Clock::time_point now) {
    if (!Enabled()) return true;
    const std::lock_guard lock(mutex_);
    auto [found, inserted] = buckets_.try_emplace(address, Bucket{burst_, now});
    Bucket& bucket = found->second;
    if (!inserted) {
        const double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
        // With burst 5 and 2 per second, 1 token grows to 4 in 1.5 s and to no more than 5.
        bucket.tokens = std::min(burst_, bucket.tokens + std::max(0.0, elapsed) * perSecond_);
        bucket.updated = now;
    }
    const bool allowed = bucket.tokens >= 1.0;
    if (allowed) bucket.tokens -= 1.0;
    if (inserted && buckets_.size() > pruneThreshold) Prune(now);
    return allowed;
}

// Called with the mutex held. A full bucket equals a new one, so forgetting it changes no answer.
void RateLimiter::Prune(Clock::time_point now) {
    std::erase_if(buckets_, [&](const auto& entry) {
        const double elapsed = std::chrono::duration<double>(now - entry.second.updated).count();
        return entry.second.tokens + elapsed * perSecond_ >= burst_;
    });
}

}  // namespace chompstop::server

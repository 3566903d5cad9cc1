#include "rate_limiter.h"

namespace chompstop::server {

bool RateLimiter::Allow(const std::string& address, Clock::time_point now) {
    if (!Enabled()) return true;
    const std::lock_guard lock(mutex_);
    double& tokens = buckets_.Refilled(address, now);
    if (tokens < 1.0) return false;
    tokens -= 1.0;
    return true;
}

}  // namespace chompstop::server

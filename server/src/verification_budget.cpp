#include "verification_budget.h"

#include <cmath>
#include <limits>

namespace chompstop::server {

VerificationBudget::Permission VerificationBudget::MayStart(const std::string& address, Clock::time_point now) {
    if (!Enabled()) return {};
    const std::lock_guard lock(mutex_);
    const double seconds = buckets_.Refilled(address, now);
    if (seconds > 0) return {};
    // Until the debt is paid back and a little more is in the bucket.
    const double wait = (-seconds) / buckets_.PerSecond() + 1;
    return {false, std::chrono::seconds(static_cast<long long>(std::ceil(wait)))};
}

void VerificationBudget::Charge(const std::string& address, double cpuSeconds, Clock::time_point now) {
    if (!Enabled()) return;
    const std::lock_guard lock(mutex_);
    buckets_.Refilled(address, now) -= cpuSeconds;
}

double VerificationBudget::Remaining(const std::string& address, Clock::time_point now) {
    if (!Enabled()) return std::numeric_limits<double>::infinity();
    const std::lock_guard lock(mutex_);
    return buckets_.Refilled(address, now);
}

}  // namespace chompstop::server

#include "verification_budget.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace chompstop::server {

VerificationBudget::Bucket& VerificationBudget::Refilled(const std::string& address, Clock::time_point now) {
    if (buckets_.size() >= pruneThreshold && !buckets_.contains(address)) Prune(now);
    const auto [found, added] = buckets_.try_emplace(address, Bucket{burst_, now});
    Bucket& bucket = found->second;
    if (!added) {
        const double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
        if (elapsed > 0) bucket.seconds = std::min(burst_, bucket.seconds + elapsed * perSecond_);
        bucket.updated = std::max(bucket.updated, now);
    }
    return bucket;
}

VerificationBudget::Permission VerificationBudget::MayStart(const std::string& address, Clock::time_point now) {
    if (!Enabled()) return {};
    const std::lock_guard lock(mutex_);
    const Bucket& bucket = Refilled(address, now);
    if (bucket.seconds > 0) return {};
    // Until the debt is paid back and a little more is in the bucket.
    const double wait = (-bucket.seconds) / perSecond_ + 1;
    return {false, std::chrono::seconds(static_cast<long long>(std::ceil(wait)))};
}

void VerificationBudget::Charge(const std::string& address, double cpuSeconds, Clock::time_point now) {
    if (!Enabled()) return;
    const std::lock_guard lock(mutex_);
    Refilled(address, now).seconds -= cpuSeconds;
}

double VerificationBudget::Remaining(const std::string& address, Clock::time_point now) {
    if (!Enabled()) return std::numeric_limits<double>::infinity();
    const std::lock_guard lock(mutex_);
    return Refilled(address, now).seconds;
}

void VerificationBudget::Prune(Clock::time_point now) {
    std::erase_if(buckets_, [&](const auto& entry) {
        const double elapsed = std::chrono::duration<double>(now - entry.second.updated).count();
        return entry.second.seconds + elapsed * perSecond_ >= burst_;
    });
}

}  // namespace chompstop::server

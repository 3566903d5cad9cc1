#include "address_buckets.h"

#include <algorithm>

namespace chompstop::server {

double& AddressBuckets::Refilled(const std::string& address, Clock::time_point now) {
    if (buckets_.size() >= pruneThreshold && !buckets_.contains(address)) Prune(now);
    const auto [found, added] = buckets_.try_emplace(address, Bucket{burst_, now});
    Bucket& bucket = found->second;
    if (!added) {
        const double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
        if (elapsed > 0) bucket.amount = std::min(burst_, bucket.amount + elapsed * perSecond_);
        bucket.updated = std::max(bucket.updated, now);
    }
    return bucket.amount;
}

void AddressBuckets::Prune(Clock::time_point now) {
    std::erase_if(buckets_, [&](const auto& entry) {
        const double elapsed = std::chrono::duration<double>(now - entry.second.updated).count();
        return entry.second.amount + elapsed * perSecond_ >= burst_;
    });
}

}  // namespace chompstop::server

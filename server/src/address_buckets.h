#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_map>

namespace chompstop::server {

// A bucket per client address that holds up to `burst` and fills again at `perSecond`: what the
// rate limit counts in requests and the verification budget in CPU seconds. Buckets that have
// filled up again are forgotten once many addresses are tracked, so a scan from many addresses
// cannot grow the table without bound. Not locked: its owner holds its own lock.
class AddressBuckets {
public:
    using Clock = std::chrono::steady_clock;

    AddressBuckets(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}

    double PerSecond() const { return perSecond_; }
    // The address's bucket, filled for the time since it was last looked at (a new address's is
    // full); what is taken from it may leave it below zero, a debt that later filling pays back.
    double& Refilled(const std::string& address, Clock::time_point now);

private:
    struct Bucket {
        double amount;
        Clock::time_point updated;
    };

    static constexpr std::size_t pruneThreshold = 50000;

    void Prune(Clock::time_point now);

    const double perSecond_;
    const double burst_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace chompstop::server

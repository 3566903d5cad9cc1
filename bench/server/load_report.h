#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace chompstop::bench {

// Latencies and outcomes of one load run, merged from all client threads.
class LoadReport {
public:
    void Record(std::chrono::nanoseconds latency, bool ok);
    void Merge(const LoadReport& other);

    std::uint64_t Requests() const { return latencies_.size(); }
    std::uint64_t Failures() const { return failures_; }
    double PercentileMilliseconds(double fraction);

    // "requests=… failures=… seconds=… per_second=… p50_ms=… p99_ms=… max_ms=…"
    std::string Summary(std::chrono::duration<double> elapsed);

private:
    std::vector<std::int64_t> latencies_;
    std::uint64_t failures_ = 0;
    bool sorted_ = false;
};

}  // namespace chompstop::bench

#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace chompstop::bench {

// Latencies and outcomes of one load run, merged from all client threads.
class LoadReport {
public:
    void record(std::chrono::nanoseconds latency, bool ok);
    void merge(const LoadReport& other);

    std::uint64_t requests() const { return latencies_.size(); }
    std::uint64_t failures() const { return failures_; }
    double PercentileMilliseconds(double fraction);

    // "requests=… failures=… seconds=… per_second=… p50_ms=… p99_ms=… max_ms=…"
    std::string summary(std::chrono::duration<double> elapsed);

private:
    std::vector<std::int64_t> latencies_;
    std::uint64_t failures_ = 0;
    bool sorted_ = false;
};

}  // namespace chompstop::bench

#include "load_report.h"

#include <algorithm>
#include <cstdio>

namespace chompstop::bench {

void LoadReport::Record(std::chrono::nanoseconds latency, bool ok) {
    latencies_.push_back(latency.count());
    if (!ok) ++failures_;
    sorted_ = false;
}

void LoadReport::Merge(const LoadReport& other) {
    latencies_.insert(latencies_.end(), other.latencies_.begin(), other.latencies_.end());
    failures_ += other.failures_;
    sorted_ = false;
}

double LoadReport::PercentileMilliseconds(double fraction) {
    if (latencies_.empty()) return 0;
    if (!sorted_) {
        std::sort(latencies_.begin(), latencies_.end());
        sorted_ = true;
    }
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(latencies_.size() - 1) + 0.5);
    return static_cast<double>(latencies_[std::min(index, latencies_.size() - 1)]) / 1e6;
}

std::string LoadReport::Summary(std::chrono::duration<double> elapsed) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "requests=%llu failures=%llu seconds=%.2f per_second=%.0f p50_ms=%.3f p99_ms=%.3f max_ms=%.3f",
                  static_cast<unsigned long long>(Requests()), static_cast<unsigned long long>(Failures()),
                  elapsed.count(), static_cast<double>(Requests()) / elapsed.count(), PercentileMilliseconds(0.50),
                  PercentileMilliseconds(0.99), PercentileMilliseconds(1.0));
    return text;
}

}  // namespace chompstop::bench

#include "LatencyHistogram.h"

#include <algorithm>

namespace qd::load {

void LatencyHistogram::Add(std::int64_t ns) {
    ++counts_[std::min(static_cast<std::size_t>(ns / kBucketNs), kBuckets)];
    ++count_;
    max_ = std::max(max_, ns);
}

void LatencyHistogram::Merge(const LatencyHistogram& other) {
    for (std::size_t i = 0; i <= kBuckets; ++i) counts_[i] += other.counts_[i];
    count_ += other.count_;
    max_ = std::max(max_, other.max_);
}

void LatencyHistogram::Clear() {
    std::fill(counts_.begin(), counts_.end(), 0);
    count_ = 0;
    max_ = 0;
}

double LatencyHistogram::PercentileMs(double p) const {
    if (count_ == 0) return 0;
    const auto want = static_cast<std::uint64_t>(p * static_cast<double>(count_));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i <= kBuckets; ++i) {
        seen += counts_[i];
        // The bucket's upper edge, so that a percentile never reads lower than what was seen;
        // the last bucket holds everything longer, of which only the longest is known.
        if (seen > want)
            return i == kBuckets ? MaxMs() : std::min(static_cast<double>((i + 1) * kBucketNs) / 1e6, MaxMs());
    }
    return MaxMs();
}

}  // namespace qd::load

#pragma once

#include <cstdint>
#include <vector>

namespace qd::load {

// Durations in buckets of 0.05 ms up to one second, beyond which they share the last bucket;
// the longest is kept exactly.
class LatencyHistogram {
public:
    static constexpr std::int64_t kBucketNs = 50000;
    static constexpr std::size_t kBuckets = 20000;

    LatencyHistogram() : counts_(kBuckets + 1, 0) {}

    void Add(std::int64_t ns);
    void Merge(const LatencyHistogram& other);
    void Clear();

    std::uint64_t Count() const { return count_; }
    // Milliseconds below which the share `p` of the durations fall, to a bucket; 0 when empty.
    double PercentileMs(double p) const;
    double MaxMs() const { return static_cast<double>(max_) / 1e6; }

private:
    std::vector<std::uint64_t> counts_;
    std::uint64_t count_ = 0;
    std::int64_t max_ = 0;
};

}  // namespace qd::load

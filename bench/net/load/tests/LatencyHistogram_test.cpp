/*
 * Fills two histograms, merges them and checks that percentiles come out at or slightly above the
 * real samples, also past the last bucket and after clearing.
 */
#include <gtest/gtest.h>

#include "LatencyHistogram.h"

namespace qd::load {
namespace {

TEST(LatencyHistogram, PercentilesNeverReadBelowWhatWasSeenAndTheLongestIsExact) {
    LatencyHistogram a, b;
    for (int i = 0; i < 98; ++i) a.Add(1000000);  // 1 ms
    b.Add(500000000);                             // 500 ms
    b.Add(2500000000);                            // past the last bucket
    a.Merge(b);
    EXPECT_EQ(a.Count(), 100u);
    EXPECT_GE(a.PercentileMs(0.5), 1.0);
    EXPECT_LE(a.PercentileMs(0.5), 1.05);
    EXPECT_GE(a.PercentileMs(0.98), 500.0);
    EXPECT_LE(a.PercentileMs(0.98), 500.05);
    // Counting from zero, sample 98 of 100 is the 500 ms one and sample 99 the longest.
    EXPECT_DOUBLE_EQ(a.PercentileMs(0.99), 2500.0);
    EXPECT_DOUBLE_EQ(a.MaxMs(), 2500.0);
    a.Clear();
    EXPECT_EQ(a.PercentileMs(0.99), 0.0);
}

}  // namespace
}  // namespace qd::load

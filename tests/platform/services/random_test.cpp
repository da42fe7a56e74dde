/*
 * Pins down the random generator: the same seed must replay the same sequence, and both Range
 * overloads must keep to their bounds. Sequences are compared by running generators with equal
 * seeds side by side, or against fixed numbers. Every generator here has a fixed seed, so a
 * failure repeats on each run.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace qd {
namespace {

// Each call advances the generator by count draws, so a second call continues the sequence instead
// of repeating it.
std::vector<float> Values(Random& random, int count) {
    std::vector<float> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(random.Value());
    }
    return values;
}

TEST(RandomTest, SameSeedSameSequenceAndReseedingRestarts) {
    Random a(42);
    Random b(42);
    EXPECT_EQ(Values(a, 100), Values(b, 100));

    Random c(43);
    EXPECT_NE(Values(c, 100), Values(a, 100));

    a.Seed(7);
    const auto first = Values(a, 20);
    // The 20 draws since the first seeding must leave no trace.
    a.Seed(7);
    EXPECT_EQ(Values(a, 20), first);
}

// Pinned values: these must not move between machines, compilers or library versions, or a
// recorded run replays differently.
TEST(RandomTest, DefaultSeedGivesTheSameNumbersEverywhere) {
    Random values;
    // Exact equality is intended, since a tolerance would hide a change in the sequence.
    EXPECT_EQ(values.Value(), 0.133876637f);
    EXPECT_EQ(values.Value(), 0.136407033f);
    EXPECT_EQ(values.Value(), 0.45121488f);

    Random ints(1);
    EXPECT_EQ(ints.Range(0, 1000), 528);
    EXPECT_EQ(ints.Range(0, 1000), 462);
    EXPECT_EQ(ints.Range(0, 1000), 930);

    Random floats(1);
    EXPECT_EQ(floats.Range(-2.0f, 3.0f), -1.33061683f);
}

TEST(RandomTest, ValueStaysWithinZeroAndOne) {
    Random random(3);
    for (float v : Values(random, 10000)) {
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(RandomTest, FloatRangeIsInclusiveAndSwapsReversedBounds) {
    struct Case {
        float min, max;
    };
    // The bounds include a reversed pair and a span from 1e-7 to 1e7, where rounding could push a
    // result past an end.
    for (const Case c : {Case{-2.0f, 3.0f}, Case{3.0f, -2.0f}, Case{1e-7f, 1e7f}, Case{-0.5f, -0.25f}}) {
        const float low = std::min(c.min, c.max);
        const float high = std::max(c.min, c.max);
        Random random(11);
        for (int i = 0; i < 5000; ++i) {
            const float v = random.Range(c.min, c.max);
            ASSERT_GE(v, low) << c.min << ".." << c.max;
            ASSERT_LE(v, high) << c.min << ".." << c.max;
        }
    }
    Random random(5);
    EXPECT_EQ(random.Range(4.0f, 4.0f), 4.0f);
}

TEST(RandomTest, FloatRangeFromSwappedBoundsMatchesTheOrderedCall) {
    Random ordered(9);
    Random swapped(9);
    for (int i = 0; i < 100; ++i) {
        // Both generators must also use up the same number of draws per call, or they would drift
        // apart in later rounds.
        ASSERT_EQ(ordered.Range(-1.0f, 5.0f), swapped.Range(5.0f, -1.0f));
    }
}

TEST(RandomTest, IntRangeExcludesItsMaximumAndReachesEveryOtherValue) {
    Random random(17);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = random.Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    // Five values in 2000 draws leave practically no chance of missing one, and 3 must not appear.
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
}

TEST(RandomTest, EmptyOrReversedIntRangeGivesTheMinimum) {
    Random random(1);
    EXPECT_EQ(random.Range(5, 5), 5);
    // Unlike the float overload, reversed int bounds are not swapped: the first argument comes
    // back, here 5 and not 2.
    EXPECT_EQ(random.Range(5, 2), 5);
    EXPECT_EQ(random.Range(0, 1), 0);
}

TEST(RandomTest, IntRangeSpanningAllIntsStaysInside) {
    Random random(23);
    for (int i = 0; i < 1000; ++i) {
        // The width of this span is 4294967295, which does not fit in an int. The lower bound
        // needs no check, as no int is below INT_MIN.
        const int v = random.Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
}

}  // namespace
}  // namespace qd

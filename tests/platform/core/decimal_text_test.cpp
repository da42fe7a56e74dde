/*
 * Holds DecimalText to the exact text that the C library's printf gives for the same value and
 * number of decimals. Printf makes the reference text, which is compared with Format over a table
 * of hard values and then over large random sets. The last test covers appending and out-of-range
 * decimal counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "platform/core/DecimalText.h"

using namespace qd;

namespace {

// The buffer fits the longest text possible here: a sign, 309 digits, a point and 40 decimals make
// 351 characters plus the terminator.
std::string Printf(double value, int decimals) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

}  // namespace

// Labels and telemetry files were written with printf; they must read exactly as before.
TEST(DecimalText, WritesWhatPrintfWrites) {
    // Includes ties (2.5 with no decimals), values whose binary form lies just off the written one
    // (1.005), negatives that round to zero but keep their sign, and carries into a new digit:
    // 9.99995 with two decimals is 10.00.
    const double awkward[] = {0.0,
                              -0.0,
                              0.5,
                              1.5,
                              2.5,
                              -2.5,
                              0.125,
                              0.375,
                              1.005,
                              2.675,
                              -0.00001,
                              -0.00004,
                              0.00005,
                              0.99995,
                              9.99995,
                              359.9995,
                              1e-300,
                              123456.0,
                              1e15,
                              -1e21,
                              1.7976931348623157e308,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(),
                              -std::numeric_limits<double>::quiet_NaN(),
                              static_cast<double>(0.1f),
                              static_cast<double>(-45.1099f)};
    for (double v : awkward) {
        for (int decimals = 0; decimals <= 6; ++decimals) {
            EXPECT_EQ(DecimalText::Format(v, decimals), Printf(v, decimals)) << v << " with " << decimals;
        }
    }
}

TEST(DecimalText, AgreesWithPrintfOverEveryMagnitudeOfAFlight) {
    // The fixed seed repeats the same values on a given standard library, so a failure can be
    // reproduced.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponent(-6.0, 6.0);
    std::uniform_int_distribution<int> decimals(0, 4);
    for (int i = 0; i < 200000; ++i) {
        // Floats, as the game's values are, promoted as printf promotes them.
        const float magnitude = static_cast<float>(std::pow(10.0, exponent(random)));
        const double v = static_cast<double>(i % 2 ? magnitude : -magnitude);
        const int d = decimals(random);
        ASSERT_EQ(DecimalText::Format(v, d), Printf(v, d)) << v << " with " << d;
    }
    // Doubles, and ties: whole numbers of 1/2^k, which land exactly between two printed values.
    std::uniform_int_distribution<int> places(0, 9);
    std::uniform_int_distribution<std::int64_t> ticks(-2000000, 2000000);
    std::uniform_int_distribution<int> shift(0, 12);
    for (int i = 0; i < 200000; ++i) {
        const int d = places(random);
        // Odd rounds divide a whole number by a power of two: 5 / 2 = 2.5 is a tie with no
        // decimals. Even rounds take a power of ten, with the sign alternating.
        const double v = i % 2 ? static_cast<double>(ticks(random)) / std::ldexp(1.0, shift(random))
                               : (i % 4 ? 1.0 : -1.0) * std::pow(10.0, exponent(random));
        ASSERT_EQ(DecimalText::Format(v, d), Printf(v, d)) << v << " with " << d;
    }
}

TEST(DecimalText, AppendsAndKeepsDecimalsInRange) {
    std::string row = "t=";
    // 1.25 is exact in binary, so one decimal is a true tie and goes to the even digit, 1.2.
    DecimalText::Append(row, 1.25, 1);
    row += ",";
    // A negative count is treated as 0, so no point is written.
    DecimalText::Append(row, 3.0, -2);
    EXPECT_EQ(row, "t=1.2,3");
    // Counts above 40 are cut to 40.
    EXPECT_EQ(DecimalText::Format(1.0, 99), Printf(1.0, 40));
}

#include <gtest/gtest.h>

#include "platform/net/ClockEstimate.h"

namespace qd {
namespace {

// Pongs from a server whose clock reads local time + `offset`, with the given one-way delays.
void Pong(ClockEstimate& e, double sent, double up, double down, double offset) {
    e.AddSample(sent, sent + up + down, sent + up + offset);
}

TEST(ClockEstimate, TakesTheLowestRoundTripOfTheWindow) {
    ClockEstimate e;
    Pong(e, 0.0, 0.05, 0.05, 500);
    EXPECT_NEAR(e.Offset(), 500, 1e-9);
    // A queued reply (slow way back) would pull the offset off; the quick sample wins.
    Pong(e, 1.0, 0.05, 0.30, 500);
    EXPECT_NEAR(e.TargetOffset(), 500, 1e-9);
    EXPECT_NEAR(e.BestRoundTrip(), 0.10, 1e-9);
}

TEST(ClockEstimate, SlewsTowardsANewTargetInsteadOfJumping) {
    ClockEstimate e;
    double t = 0;
    Pong(e, t, 0.05, 0.05, 10);
    // The server's clock turns out 0.5 s ahead of what the first samples said: every sample of
    // the window now says so, with a better round trip.
    for (std::size_t i = 0; i < ClockEstimate::kWindow; ++i) {
        Pong(e, t += 0.1, 0.02, 0.02, 10.5);
        e.Advance(t + 0.04);
    }
    t += 0.04;
    ASSERT_NEAR(e.TargetOffset(), 10.5, 1e-9);
    double last = e.ServiceTime(t);
    for (int frame = 0; frame < 60 * 12; ++frame) {
        t += 1.0 / 60;
        e.Advance(t);
        const double now = e.ServiceTime(t);
        // Never faster or slower than the slew allows, never backwards.
        EXPECT_LE(now - last, (1.0 / 60) * (1 + ClockEstimate::kSlewRate) + 1e-9);
        EXPECT_GE(now - last, (1.0 / 60) * (1 - ClockEstimate::kSlewRate) - 1e-9);
        last = now;
    }
    EXPECT_NEAR(e.Offset(), 10.5, 1e-6);  // 0.5 s at 5 % takes 10 s
    EXPECT_LT(e.Offset() - 10, 0.5 + 1e-6);
}

TEST(ClockEstimate, ResetForgetsTheOldServer) {
    ClockEstimate e;
    Pong(e, 0, 0.01, 0.01, 3);
    e.Reset();
    EXPECT_FALSE(e.HasEstimate());
    Pong(e, 1, 0.01, 0.01, -40);
    EXPECT_NEAR(e.Offset(), -40, 1e-9);
}

// Answers no server gives leave the clock as it was: taken, they would throw the service clock
// and every tick counted from it out of range.
TEST(ClockEstimate, IgnoresTimesNoServerCanHave) {
    struct Case {
        const char* what;
        double sent;
        double received;
        double serverTime;
    } const cases[] = {
        {"a clock beyond a century", 10.0, 10.1, 1e300},
        {"a clock far below zero", 10.0, 10.1, -1.7e308},
        {"a pong to a ping sent a year before", 10.0 - 3.2e7, 10.1, 510},
        {"a pong to a time no clock reads", -1.7e308, 10.1, 510},
    };
    for (const Case& c : cases) {
        ClockEstimate e;
        Pong(e, 0.0, 0.05, 0.05, 500);
        e.AddSample(c.sent, c.received, c.serverTime);
        e.Advance(c.received + 1);
        EXPECT_EQ(e.SampleCount(), 1u) << c.what;
        EXPECT_NEAR(e.Offset(), 500, 1e-9) << c.what;
        EXPECT_NEAR(e.RoundTrip(), 0.1, 1e-9) << c.what;
    }
    ClockEstimate greeted;
    greeted.Seed(10.0, 1e300);
    EXPECT_FALSE(greeted.HasEstimate()) << "a greeting beyond a century";
    greeted.Seed(10.0, 40.0);
    EXPECT_NEAR(greeted.ServiceTime(10.0), 40.0, 1e-9);
}

}  // namespace
}  // namespace qd

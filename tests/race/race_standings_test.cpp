#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "battle/race/RaceStandings.h"

namespace qd {
namespace {

using Verdict = RaceStandings::Verdict;

// Three gates a lap, two laps: seven passes from the start line to the finish. The race clock
// starts at 100 s of service time.
RaceStandings ThreeRacers() {
    RaceStandings s(3, 2);
    s.AddRacer(3, "Cy");
    s.AddRacer(1, "Ann");
    s.AddRacer(2, "Bo");
    s.Begin(100.0);
    return s;
}

// Racer `actor` passes its next gates at these times.
void Fly(RaceStandings& s, int actor, const std::vector<double>& times) {
    for (const double t : times) {
        const auto next = static_cast<std::uint32_t>(s.Find(actor)->passes.size() + 1);
        ASSERT_EQ(s.Report(actor, next, t, t), Verdict::Taken) << "racer " << actor << " at " << t;
    }
}

TEST(RaceStandings, FinishOrderGoesByFinishTimesAndTiesByActor) {
    RaceStandings s = ThreeRacers();
    Fly(s, 1, {101, 103, 105, 107, 109, 111, 114});
    Fly(s, 2, {101, 103, 105, 106, 108, 110, 112});
    Fly(s, 3, {101, 103, 105, 106, 108, 110, 114});
    EXPECT_EQ(s.ResultOrder(), (std::vector<int>{2, 1, 3}));
    EXPECT_DOUBLE_EQ(*s.TotalTime(2), 12.0);
    EXPECT_DOUBLE_EQ(*s.TotalTime(1), 14.0);
    // Laps run from one pass of the first gate to the next: 101-107 and 107-114 for Ann.
    EXPECT_DOUBLE_EQ(*s.BestLap(1), 6.0);
    EXPECT_DOUBLE_EQ(*s.BestLap(2), 5.0);
    EXPECT_TRUE(s.Over(114.0));
}

TEST(RaceStandings, LiveOrderAndGapAtTheLastGate) {
    RaceStandings s = ThreeRacers();
    Fly(s, 1, {101.0, 103.0});
    Fly(s, 2, {101.5, 103.25, 105.0});
    Fly(s, 3, {101.2, 103.5});
    EXPECT_EQ(s.Order(), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(s.PlaceOf(2), 1);
    EXPECT_EQ(s.PlaceOf(3), 3);
    EXPECT_FALSE(s.GapToAhead(2));
    // Ann passed gate two at 103.0, Bo ahead of her at 103.25: the gap is measured where she is.
    EXPECT_DOUBLE_EQ(*s.GapToAhead(1), -0.25);
    EXPECT_DOUBLE_EQ(*s.GapToAhead(3), 0.5);
    EXPECT_FALSE(s.Over(110.0));
}

TEST(RaceStandings, ReportsThatCouldNotBeAreRefusedAndChangeNothing) {
    struct Case {
        const char* what;
        int actor;
        std::uint32_t gates;
        double time;
        Verdict verdict;
    };
    const std::vector<Case> cases = {
        {"a gate skipped", 1, 3, 104.0, Verdict::OutOfOrder},
        {"the same gate again", 1, 1, 104.0, Verdict::OutOfOrder},
        {"a gate far past the finish", 1, 1000, 104.0, Verdict::OutOfOrder},
        {"before the start", 2, 1, 99.0, Verdict::TooEarly},
        {"before its own last gate", 1, 2, 100.5, Verdict::TooEarly},
        {"in the future", 1, 2, 110.0, Verdict::InTheFuture},
        {"a stranger", 9, 1, 104.0, Verdict::UnknownRacer},
    };
    for (const Case& c : cases) {
        RaceStandings s = ThreeRacers();
        Fly(s, 1, {101.0});
        EXPECT_EQ(s.Report(c.actor, c.gates, c.time, 105.0), c.verdict) << c.what;
        EXPECT_EQ(s.Find(1)->passes.size(), 1U) << c.what;
        EXPECT_EQ(s.Find(2)->passes.size(), 0U) << c.what;
    }
}

TEST(RaceStandings, NoPassCountsBeforeTheStartIsKnown) {
    RaceStandings s(3, 2);
    s.AddRacer(1, "Ann");
    EXPECT_EQ(s.Report(1, 1, 5.0, 5.0), Verdict::TooEarly);
    EXPECT_FALSE(s.Over(1000.0));
}

TEST(RaceStandings, OneWhoLeavesDropsOutAndIsWaitedForNoLonger) {
    RaceStandings s = ThreeRacers();
    Fly(s, 1, {101, 103, 105, 107, 109, 111, 114});
    Fly(s, 2, {101, 103});
    Fly(s, 3, {101, 103, 105});
    EXPECT_FALSE(s.Over(115.0));
    s.Drop(3);
    EXPECT_EQ(s.Report(3, 4, 106.0, 115.0), Verdict::UnknownRacer);
    s.Drop(2);
    EXPECT_TRUE(s.Over(115.0));
    // A finisher who leaves keeps its place.
    s.Drop(1);
    EXPECT_EQ(s.ResultOrder(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(s.Order(), (std::vector<int>{1}));
}

TEST(RaceStandings, TheRestHaveAMinuteAfterTheFirstFinish) {
    RaceStandings s = ThreeRacers();
    Fly(s, 1, {101, 103, 105, 107, 109, 111, 114});
    Fly(s, 2, {101, 103, 105, 107, 109, 111});
    EXPECT_FALSE(s.Over(173.9));
    EXPECT_TRUE(s.Over(174.0));
    // A finish timed past the minute does not count, however soon it is heard.
    EXPECT_EQ(s.Report(2, 7, 174.5, 174.5), Verdict::AlreadyDone);
    EXPECT_EQ(s.ResultOrder(), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(s.TotalTime(2));
}

}  // namespace
}  // namespace qd

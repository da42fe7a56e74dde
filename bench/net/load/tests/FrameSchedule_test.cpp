/*
 * Plays a schedule over made-up integer times and checks the order and times of the start and end
 * events it gives out. Walk collects the events, and the tests compare them with times worked out
 * from each client's phase, the period and the length of the work. No real clock is read, so the
 * results are exact.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "FrameSchedule.h"

namespace qd::load {
namespace {

using Step = FrameSchedule::Step;

// Next only looks at the coming event and Advance moves past it, so both calls see the same one.
// The bound is exclusive: an event at until itself is left out.
std::vector<FrameSchedule::Event> Walk(FrameSchedule& s, std::int64_t epoch, std::int64_t until) {
    std::vector<FrameSchedule::Event> events;
    s.Begin(epoch);
    while (s.Next().at < until) {
        events.push_back(s.Next());
        s.Advance();
    }
    return events;
}

TEST(FrameSchedule, EachClientStartsOncePerPeriodAtItsPhaseAndEndsItsWorkLater) {
    // The last client's frames end in the next period.
    const std::vector<std::int64_t> phases = {0, 5, 9, 5};
    // Period 10, work 3: the client of phase 9 starts at 1009 and ends at 1012. Its fourth frame
    // starts at 1039 but ends at 1042, past the walk's bound of 1040, so it shows only three ends.
    FrameSchedule schedule(phases, 10, 3);
    const auto events = Walk(schedule, 1000, 1040);
    std::map<std::uint32_t, std::vector<std::int64_t>> starts, ends;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (i > 0) {
            EXPECT_LE(events[i - 1].at, events[i].at) << i;
        }
        (events[i].step == Step::Start ? starts : ends)[events[i].client].push_back(events[i].at);
    }
    for (std::uint32_t c = 0; c < phases.size(); ++c) {
        ASSERT_EQ(starts[c].size(), 4u) << c;
        for (std::size_t k = 0; k < starts[c].size(); ++k)
            EXPECT_EQ(starts[c][k], 1000 + phases[c] + 10 * static_cast<std::int64_t>(k));
        // No end comes before its frame started, and every frame that started ends.
        ASSERT_EQ(ends[c].size(), phases[c] + 3 < 10 ? 4u : 3u) << c;
        for (std::size_t k = 0; k < ends[c].size(); ++k) EXPECT_EQ(ends[c][k], starts[c][k] + 3) << c;
    }
}

TEST(FrameSchedule, AFrameOfNoWorkTakesInBeforeItSends) {
    FrameSchedule schedule({4}, 10, 0);
    const auto events = Walk(schedule, 0, 30);
    ASSERT_EQ(events.size(), 6u);
    for (std::size_t i = 0; i < events.size(); ++i) {
        // Start and end fall on the same instant, so only their order tells them apart: events 2
        // and 3 are both at 14.
        EXPECT_EQ(events[i].step, i % 2 ? Step::End : Step::Start);
        EXPECT_EQ(events[i].at, 4 + 10 * static_cast<std::int64_t>(i / 2));
    }
}

}  // namespace
}  // namespace qd::load

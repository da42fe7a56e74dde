/*
 * Runs the program's analytics command on a temporary profile and checks the report it prints. One
 * test writes an event log by hand and stores two values with the prefs command; the other starts
 * from an empty profile, then lets a short headless game fill the log. Every run in a test gets
 * the same profile folder, so what one run leaves on disk is what the next one reads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunQuadrift.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using qd::testing::Quadrift;
using qd::testing::RunResult;

namespace {

class AnalyticsCommand : public ::testing::Test {
protected:
    std::string Profile() const { return "--profile " + dir.string(); }

    qd::testing::TempFolder folder{"quadrift-analytics"};
    // Refers into folder, so it must stay declared after it: members are initialised in order of
    // declaration.
    const fs::path& dir = folder.Path();
};

// Columns are padded with spaces: compare with each run of spaces as one.
std::string Squeezed(const std::string& text) {
    std::string out;
    // Newlines are kept, so an expected text that ends in one also pins the end of the line: 3
    // does not match 30.
    for (char c : text)
        if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    return out;
}

bool Has(const std::string& text, const std::string& part) {
    return Squeezed(text).find(Squeezed(part)) != std::string::npos;
}

}  // namespace

TEST_F(AnalyticsCommand, CountsPerEventAndTimePerLocation) {
    // The unnamed stream closes at the end of this statement, so the whole log is on disk before
    // the command reads it.
    std::ofstream(dir / "analytics.jsonl")
        << R"({"event":"LocationVisited","params":{"location":"Field"},"time":"2024-05-01T12:00:00.250Z"})"
           "\n"
        << R"({"event":"Time","params":{"Scene":"Field","firstTime":0},"time":"2024-05-01T12:00:00.300Z"})"
           "\n"
        << R"({"event":"Time","params":{"Scene":"Field","totalTime":0},"time":"2024-05-01T12:00:00.300Z"})"
           "\n"
        << "not json at all\n"
        << R"({"event":"LocationVisited","params":{"location":"Forest"},"time":"2024-05-01T12:05:00.000Z"})"
           "\n"
        << R"({"event":"Time","params":{"Scene":"Forest","totalTime":30},"time":"2024-05-01T12:05:30.000Z"})"
           "\n"
        << R"({"event":"LocationVisited","params":{"location":"Field"},"time":"2024-05-02T08:00:00.000Z"})"
           "\n"
        << R"({"params":{}})"
           "\n";
    // The stored total is the whole truth where there is one; the log's reports come in steps.
    ASSERT_EQ(Quadrift("prefs " + Profile() + " set Field_totalTime int 150").code, 0);
    ASSERT_EQ(Quadrift("prefs " + Profile() + " set VisitedLocationsCount int 2").code, 0);
    const RunResult run = Quadrift("analytics " + Profile());
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_TRUE(Has(run.out, "6 events from 2024-05-01 12:00:00 to 2024-05-02 08:00:00 UTC")) << run.out;
    EXPECT_TRUE(Has(run.out, " LocationVisited 3\n")) << run.out;
    EXPECT_TRUE(Has(run.out, " Time 3\n firstTime 1\n totalTime 2\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "2 lines could not be read and are left out (the first is line 4).")) << run.out;
    // The stored 150 prints as 2 min 30 s. Forest has no stored total, so its logged 30 is only a
    // lower bound. The last column counts visits.
    EXPECT_TRUE(Has(run.out, " Field 2 min 30 s 2\n Forest at least 30 s 1\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "Different locations visited: 2")) << run.out;
    // Reading changes nothing.
    EXPECT_EQ(Quadrift("prefs " + Profile() + " get Field_totalTime").out, "150\n");
}

TEST_F(AnalyticsCommand, AFreshProfileAndARealRun) {
    const RunResult empty = Quadrift("analytics " + Profile());
    EXPECT_EQ(empty.code, 0);
    EXPECT_TRUE(Has(empty.out, "Nothing recorded in")) << empty.out;
    EXPECT_FALSE(fs::exists(dir / "prefs.db"));

    // A first run opens the first racing course and says so, and reports its first visit to
    // Field: the visit, the count of locations and the first "Time" of each counter.
    ASSERT_EQ(Quadrift("--headless --seconds 0.5 " + Profile()).code, 0);
    const RunResult run = Quadrift("analytics " + Profile());
    EXPECT_EQ(run.code, 0);
    // One tracks_opened, one LocationVisited, one VisitedLocationsCount and two Time events.
    EXPECT_TRUE(Has(run.out, "5 events from")) << run.out;
    EXPECT_TRUE(Has(run.out, " tracks_opened 1\n")) << run.out;
    EXPECT_TRUE(Has(run.out, " LocationVisited 1\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "Different locations visited: 1")) << run.out;
}

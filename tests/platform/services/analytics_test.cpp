/*
 * Exercises three sinks for analytics events: one that appends JSON lines to a file, one that
 * keeps events in memory and one that discards them. The file tests send events through the
 * service and parse the file back line by line, each in a temporary folder of its own. The null
 * sink borrows that fixture so that it can run inside an empty folder and be seen to leave it
 * empty.
 */
#include "platform/services/JsonLinesAnalytics.h"
#include "platform/services/MemoryAnalytics.h"
#include "platform/services/NullAnalytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace qd {
namespace {

class JsonLinesAnalyticsTest : public testing::Test {
protected:
    // The process id and the test's name keep runs side by side apart. The folder is removed but
    // not created: a test that needs it creates it, and the others rely on the service to make the
    // missing folders.
    void SetUp() override {
        folder =
            std::filesystem::temp_directory_path() / ("quadrift-analytics-" + std::to_string(::getpid()) + "-" +
                                                      testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Parses each line on its own. A file that cannot be opened gives an empty list, so callers
    // check the size before they index. The ordered_json type keeps keys in the order of the file,
    // where plain json would sort them.
    std::vector<nlohmann::ordered_json> ReadLines(const std::filesystem::path& file) const {
        std::vector<nlohmann::ordered_json> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(nlohmann::ordered_json::parse(line));  // throws, failing the test, if not JSON
        }
        return lines;
    }

    std::filesystem::path folder;
};

TEST_F(JsonLinesAnalyticsTest, WritesOneObjectPerEventWithParametersInOrderAndKindsKept) {
    // The folder does not exist yet, as in a fresh profile.
    const auto file = folder / "profile" / "analytics.jsonl";
    {
        JsonLinesAnalytics analytics(file);
        analytics.CustomEvent("maps_found");
        // The keys run backwards through the alphabet, so a writer that sorted them would give
        // alpha, code, map, times and fail the order check below.
        analytics.CustomEvent("FinishedBattle", {{"times", std::int64_t{3}},
                                                 {"map", std::string("Forest")},
                                                 {"code", std::string("3")},
                                                 {"alpha", std::int64_t{-7}}});
    }
    const auto lines = ReadLines(file);
    // Asserted rather than expected, because the lines are indexed next and a short list would be
    // read past its end.
    ASSERT_EQ(lines.size(), 2u);

    EXPECT_EQ(lines[0]["event"], "maps_found");
    EXPECT_TRUE(lines[0]["params"].is_object());
    EXPECT_TRUE(lines[0]["params"].empty());

    const auto& params = lines[1]["params"];
    EXPECT_EQ(lines[1]["event"], "FinishedBattle");
    std::vector<std::string> keys;
    for (const auto& [key, value] : params.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"times", "map", "code", "alpha"}));
    EXPECT_TRUE(params["times"].is_number_integer());
    EXPECT_EQ(params["times"], 3);
    EXPECT_EQ(params["map"], "Forest");
    EXPECT_TRUE(params["code"].is_string()) << "text \"3\" must not turn into the number 3";
    EXPECT_EQ(params["alpha"], -7);

    // The fraction of a second is optional but the closing Z is not: a time with an offset such as
    // +02:00 does not match.
    const std::regex iso8601Utc(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?Z)");
    for (const auto& line : lines) {
        ASSERT_TRUE(line["time"].is_string());
        EXPECT_TRUE(std::regex_match(line["time"].get<std::string>(), iso8601Utc)) << line["time"];
    }
}

TEST_F(JsonLinesAnalyticsTest, AppendsToWhatEarlierRunsWroteAndFlushesEachEvent) {
    const auto file = folder / "analytics.jsonl";
    {
        JsonLinesAnalytics first(file);
        first.CustomEvent("tracks_opened");
    }
    // Opened while the first event is already in the file; a service that truncated on opening
    // would leave one line here instead of two.
    JsonLinesAnalytics second(file);
    second.CustomEvent("maps_found");
    // Still open: the line must already be on disk.
    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "tracks_opened");
    EXPECT_EQ(lines[1]["event"], "maps_found");
}

TEST_F(JsonLinesAnalyticsTest, TextThatIsNotUtf8StillGivesAParseableLine) {
    const auto file = folder / "analytics.jsonl";
    {
        JsonLinesAnalytics analytics(file);
        // The byte 0xff never occurs in UTF-8, and 0xc3 needs a continuation byte, which the
        // bracket is not. By default nlohmann's dump throws on such text, so the writer has to
        // deal with it. The test asks only for one parseable line, not for what stands in place of
        // the bad bytes.
        analytics.CustomEvent("bad\xff", {{"nick", std::string("\xc3(")}});
    }
    EXPECT_EQ(ReadLines(file).size(), 1u);
}

TEST_F(JsonLinesAnalyticsTest, UnopenableFileIsReportedOnceAndEventsAreDropped) {
    std::filesystem::create_directories(folder);
    const auto notADirectory = folder / "plain-file";
    std::ofstream(notADirectory) << "x";
    // A regular file stands where the parent folder should be, so neither making the folder nor
    // opening the file can succeed, whatever rights the user has.
    const auto file = notADirectory / "analytics.jsonl";

    // Capturing starts before the service is constructed, so a report made on opening is caught as
    // well as one made on the first event.
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW({
        JsonLinesAnalytics analytics(file);
        analytics.CustomEvent("maps_found");
        analytics.CustomEvent("FinishedBattle", {{"times", std::int64_t{1}}});
    });
    const std::string reported = testing::internal::GetCapturedStderr();
    // The second search starts one character past the first hit. Finding nothing there shows that
    // the two events did not each repeat the report.
    const auto first = reported.find(file.string());
    ASSERT_NE(first, std::string::npos) << reported;
    EXPECT_EQ(reported.find(file.string(), first + 1), std::string::npos) << reported;
}

TEST(MemoryAnalyticsTest, KeepsEventsInOrderAndCountsThemByName) {
    MemoryAnalytics analytics;
    AnalyticsService& service = analytics;
    service.CustomEvent("BattleWon");
    service.CustomEvent("FinishedBattle", {{"times", std::int64_t{1}}});
    service.CustomEvent("FinishedBattle", {{"times", std::int64_t{2}}});

    ASSERT_EQ(analytics.Events().size(), 3u);
    EXPECT_EQ(analytics.Events()[0].name, "BattleWon");
    EXPECT_EQ(analytics.Events()[2].parameters, (AnalyticsParameters{{"times", std::int64_t{2}}}));
    EXPECT_EQ(analytics.Count("FinishedBattle"), 2);
    EXPECT_EQ(analytics.Count("BattleLost"), 0);

    analytics.Clear();
    EXPECT_TRUE(analytics.Events().empty());
}

// A folder of its own to run in, as the JSON lines tests have.
class NullAnalyticsTest : public JsonLinesAnalyticsTest {};

// The sink of a bot without a profile: whatever it is sent leaves no file where the program runs
// and no line among those its callers read from its output.
TEST_F(NullAnalyticsTest, TakesEventsAndDoesNothing) {
    // The fixture leaves the folder absent, and current_path throws when told to enter a folder
    // that does not exist.
    std::filesystem::create_directories(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        NullAnalytics null;
        AnalyticsService& analytics = null;
        analytics.CustomEvent("maps_found", {{"a", std::string("b")}});
        for (int i = 0; i < 100; ++i) analytics.CustomEvent("FinishedBattle", {{"times", std::int64_t{i}}});
    }
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // The working folder belongs to the whole process, so it is put back before TearDown deletes
    // this one; later tests would otherwise run in a folder that is gone.
    std::filesystem::current_path(previous);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
}  // namespace qd

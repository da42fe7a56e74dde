/*
 * Exercises the log from the outside: lines go in through Debug, Warning and Error, and the tests
 * look at what reaches the sinks added to it. Capturing sinks keep lines and levels in memory so
 * that delivery, removal and separation between logs can be compared exactly. The stream sink is
 * judged by the file it leaves behind and by what it prints to stderr when that file cannot be
 * opened.
 */
#include "platform/core/Log.h"
#include "platform/core/CapturingLogSink.h"
#include "platform/core/StreamLogSink.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace qd {
namespace {

using namespace std::string_literals;

TEST(LogTest, WithoutSinksEveryCallIsHarmless) {
    Log log;
    EXPECT_FALSE(log.HasSinks());
    log.Debug("nobody hears this");
    log.Warning("nor this");
    log.Error("nor this");
    // A null sink is accepted by both calls and never counts as one, so HasSinks stays false
    // below.
    log.RemoveSink(nullptr);
    log.AddSink(nullptr);
    EXPECT_FALSE(log.HasSinks());
}

TEST(LogTest, EverySinkGetsEveryLineWithItsLevel) {
    Log log;
    auto first = std::make_shared<CapturingLogSink>();
    auto second = std::make_shared<CapturingLogSink>();
    log.AddSink(first);
    log.AddSink(second);
    EXPECT_TRUE(log.HasSinks());

    log.Debug("OFFLINE");
    log.Warning("ONLINE. ID = 2");
    log.Error("Shit happens");

    // Comparing whole vectors also pins the order of the lines and rules out duplicates.
    for (const auto& sink : {first, second}) {
        EXPECT_EQ(sink->Lines(), (std::vector<std::string>{"OFFLINE", "ONLINE. ID = 2", "Shit happens"}));
        EXPECT_EQ(sink->Levels(), (std::vector<LogLevel>{LogLevel::Debug, LogLevel::Warning, LogLevel::Error}));
    }
}

TEST(LogTest, RemovedSinkHearsNothingMore) {
    Log log;
    auto kept = std::make_shared<CapturingLogSink>();
    auto removed = std::make_shared<CapturingLogSink>();
    log.AddSink(kept);
    log.AddSink(removed);
    // Removal goes by address, while the shared pointer held here keeps the sink alive for the
    // checks that follow.
    log.RemoveSink(removed.get());
    log.Debug("after");
    EXPECT_TRUE(kept->Contains("after"));
    EXPECT_TRUE(removed->Lines().empty());

    log.RemoveSink(kept.get());
    EXPECT_FALSE(log.HasSinks());
}

TEST(LogTest, LogsSideBySideKeepTheirOwnSinks) {
    Log a;
    Log b;
    auto sinkA = std::make_shared<CapturingLogSink>();
    a.AddSink(sinkA);
    b.Debug("for b");
    EXPECT_TRUE(sinkA->Lines().empty());
    EXPECT_FALSE(b.HasSinks());
}

TEST(CapturingLogSinkTest, ContainsMatchesWholeLinesAndPrefixesOnlyWhenAsked) {
    CapturingLogSink sink;
    sink.Write(LogLevel::Debug, "SetTeam. PlayerID = 3");

    EXPECT_TRUE(sink.Contains("SetTeam. PlayerID = 3"));
    // A missing last digit or one extra trailing space is enough to make Contains fail.
    EXPECT_FALSE(sink.Contains("SetTeam. PlayerID = "));
    EXPECT_FALSE(sink.Contains("SetTeam. PlayerID = 3 "));
    EXPECT_TRUE(sink.ContainsPrefix("SetTeam. PlayerID = "));
    EXPECT_FALSE(sink.ContainsPrefix("PlayerID"));

    sink.Clear();
    EXPECT_FALSE(sink.Contains("SetTeam. PlayerID = 3"));
    EXPECT_TRUE(sink.Levels().empty());
}

TEST(StreamLogSinkTest, AppendsTaggedLinesToAFile) {
    // The process id keeps test runs that overlap from sharing a file.
    const auto file = std::filesystem::temp_directory_path() / ("quadrift-log-" + std::to_string(::getpid()) + ".txt");
    std::filesystem::remove(file);
    { std::ofstream(file) << "earlier run\n"; }
    {
        // The log lives in its own scope so that it is gone before the file is read, and the check
        // does not depend on when the sink flushes.
        Log log;
        log.AddSink(std::make_shared<StreamLogSink>(file));
        log.Debug("reset tracks");
        log.Warning("low battery");
        // The s suffix keeps the full length of 8 characters; a plain literal turned into a string
        // would stop at the nul and lose the rest.
        log.Error("with\0nul"s);
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "earlier run\n[debug] reset tracks\n[warning] low battery\n[error] with\0nul\n"s);
    std::filesystem::remove(file);
}

TEST(StreamLogSinkTest, UnopenableFileDropsLinesQuietlyAfterOneReport) {
    // A regular file used as a parent folder makes opening fail even for root, whom permission
    // bits would not stop.
    const auto notADirectory =
        std::filesystem::temp_directory_path() / ("quadrift-log-file-" + std::to_string(::getpid()));
    std::ofstream(notADirectory) << "x";
    testing::internal::CaptureStderr();
    {
        StreamLogSink sink(notADirectory / "log.txt");
        sink.Write(LogLevel::Error, "lost");
        sink.Write(LogLevel::Error, "lost too");
    }
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find((notADirectory / "log.txt").string()), std::string::npos) << reported;
    // Dropped lines must not spill over to stderr; only the report naming the file belongs there.
    EXPECT_EQ(reported.find("lost"), std::string::npos) << reported;
    std::filesystem::remove(notADirectory);
}

}  // namespace
}  // namespace qd

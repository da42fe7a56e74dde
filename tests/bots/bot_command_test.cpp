/*
 * Runs the built quadrift program from the outside to check its --bots mode. One test passes bad
 * command lines through Quadrift and looks at the exit code and the output. The other starts a
 * child process, waits until both bots' analytics files show a search for a battle, sends a signal
 * and waits for the exit. Only then does it read the nicknames back with the prefs command, so
 * what it finds is what the bots left behind.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/Processes.h"
#include "support/RunQuadrift.h"
#include "support/TempFolder.h"

namespace qd::testing {
namespace {

TEST(BotsCommand, BadOptionsGiveOneLineAndExitCodeTwo) {
    struct Case {
        std::string arguments;
        std::string message;
    };
    // Messages are looked for as substrings: a bare "--bots" only asks that the line name the
    // option at fault.
    const Case cases[] = {
        {"--bots 0", "--bots"},
        {"--bots 65", "--bots"},
        {"--bots many", "--bots"},
        {"--skill 2", "--skill requires --bots"},
        {"--bots 2 --skill 0", "--skill"},
        {"--bots 2 --skill 4", "--skill"},
        {"--bots 2 --map Nowhere", "no map named \"Nowhere\""},
        {"--bots 2 --server nohost", "--server"},
        {"--bots 2 --window 800x600", "--window excludes --bots"},
        {"--bots 2 --screenshot shot.png", "--screenshot excludes --bots"},
        {"--bots 2 --input flight.csv", "--input excludes --bots"},
    };
    for (const Case& c : cases) {
        const RunResult run = Quadrift(c.arguments);
        EXPECT_EQ(run.code, 2) << c.arguments << "\n" << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.arguments << "\n" << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    }
}

// A file that cannot be opened gives an empty string, so the polling below may begin before the
// bots have made their files.
std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Bots on a server of their own, each with its profile in its own folder, until a signal ends
// them: they leave cleanly and keep what they stored.
TEST(BotsCommand, RunUntilASignalEndsThemWithAProfileEach) {
    // Each signal gets a new folder and process, so the second round cannot find events left by
    // the first.
    for (int signal : {SIGINT, SIGTERM}) {
        TempFolder dir("quadrift-bots");
        ChildProcess bots;
        ASSERT_TRUE(bots.Start({std::string(QD_BINARY_DIR) + "/quadrift", "--bots", "2", "--skill", "3", "--profile",
                                dir.Path().string()}));
        std::string line;
        ASSERT_TRUE(bots.ReadLine(line));
        EXPECT_NE(line.find("the bots fly on the room server at 127.0.0.1:"), std::string::npos) << line;
        // Both look for a battle under their own names, as players do.
        const auto searched = [&](int i) {
            const std::string events = Contents(dir.Path() / ("bot-" + std::to_string(i)) / "analytics.jsonl");
            return events.find("SearchForBattleTeams") != std::string::npos;
        };
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!(searched(1) && searched(2)) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Does not end the test on a timeout: the bots are still signalled and waited for.
        EXPECT_TRUE(searched(1) && searched(2));
        bots.Kill(signal);
        EXPECT_EQ(bots.Wait(30), 0) << "signal " << signal;
        for (int i : {1, 2}) {
            const std::string profile = "--profile " + (dir.Path() / ("bot-" + std::to_string(i))).string();
            EXPECT_EQ(Quadrift("prefs " + profile + " get NickName").out, "Bot " + std::to_string(i) + "\n");
        }
    }
}

}  // namespace
}  // namespace qd::testing

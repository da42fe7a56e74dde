/*
 * Runs the built quadrift-load program and judges it from outside, by its exit code and what it
 * prints. Code 0 stands for a finished run or the help, 1 for a run that could not fill its rooms
 * and 2 for faulty options. Load starts the program, and Row picks the result line for one number
 * of rooms out of its output. The measuring test also needs the quadrift-server binary in the
 * build directory.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunQuadrift.h"

namespace qd::load {
namespace {

using Outcome = qd::testing::RunResult;

Outcome Load(const std::string& arguments) { return qd::testing::RunProgram("quadrift-load", arguments); }

// The row of one R: its fields split at blanks.
std::vector<std::string> Row(const std::string& out, int rooms) {
    // At least 12 fields are asked for because the caller reads up to index 11. Without a matching
    // line the result is empty, so check that before indexing.
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string w; words >> w;) fields.push_back(w);
        if (fields.size() >= 12 && fields[0] == std::to_string(rooms)) return fields;
    }
    return {};
}

TEST(LoadProgram, HelpAndFaultyOptions) {
    const Outcome help = Load("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--mode game|loop"), std::string::npos) << help.out;
    // The last two fail for what they lack: --threads has no value, and --seconds 1 names no
    // server to load.
    for (const char* line : {"--rooms 0 --spawn x", "--mode warp --spawn x", "--threads", "--seconds 1"}) {
        const Outcome bad = Load(line);
        EXPECT_EQ(bad.code, 2) << line;
        EXPECT_EQ(std::count(bad.out.begin(), bad.out.end(), '\n'), 1) << line << ": " << bad.out;
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix.
        EXPECT_EQ(bad.out.rfind("quadrift-load: ", 0), 0u) << line << ": " << bad.out;
    }
}

TEST(LoadProgram, BothModesMeasureRoomsOnASpawnedServer) {
    const std::string server = std::string(QD_BINARY_DIR) + "/quadrift-server";
    for (const char* mode : {"game", "loop"}) {
        const Outcome run = Load("--spawn " + server + " --rooms 2 --seconds 1 --threads 2 --mode " + mode);
        ASSERT_EQ(run.code, 0) << mode << ": " << run.out;
        EXPECT_NE(run.out.find(std::string("mode ") + mode), std::string::npos) << run.out;
        const auto row = Row(run.out, 2);
        ASSERT_FALSE(row.empty()) << mode << ": " << run.out;
        // Two rooms of eight clients make 16, and all of them must be connected.
        EXPECT_EQ(row[1], "16/16") << run.out;
        // Server CPU, p50, delivered, bytes up per write: read, not guessed.
        EXPECT_GE(std::stod(row[2]), 0.0) << run.out;
        EXPECT_GT(std::stod(row[3]), 0.0) << run.out;
        EXPECT_GT(std::stod(row[6]), 99.0) << run.out;
        EXPECT_GT(std::stod(row[7]), 32.0) << run.out;
        EXPECT_GT(std::stod(row[9]), 0.0) << run.out;
        // Checks both directions: the last field is a dash in loop mode and must not be one in
        // game mode.
        EXPECT_EQ(row[11] == "-", std::string(mode) == "loop") << run.out;
    }
}

TEST(LoadProgram, AServerThatLetsNobodyInEndsTheRunWithTheCountsAndWhy) {
    // A port that is held but never answers, like a server whose places are all taken.
    const int silent = socket(AF_INET, SOCK_DGRAM, 0);
    // The port stays zero, so bind picks a free one, and getsockname then reads back which it was.
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    socklen_t size = sizeof at;
    getsockname(silent, reinterpret_cast<sockaddr*>(&at), &size);
    const Outcome run = Load("--server 127.0.0.1:" + std::to_string(ntohs(at.sin_port)) + " --rooms 1 --seconds 1");
    // The socket has to stay open until the run is over. While it is bound, datagrams wait unread;
    // with the port closed, the system could refuse them and the clients would fail for another
    // reason than silence.
    close(silent);
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_NE(run.out.find("R=1: 0 of 8 clients connected, so no room was filled"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("8 no answer to the connection"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace qd::load

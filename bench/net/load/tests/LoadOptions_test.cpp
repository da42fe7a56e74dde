/*
 * Feeds command lines to the option parser and checks the fields it fills, the help text it goes
 * with and the fault it reports. Words turns a line of text into the argument list that the parser
 * takes. Each parse starts from a fresh LoadOptions, so a field not named on the line still has
 * its default. Faults are matched by a piece of their text, so the rest of the wording may change
 * freely.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoadOptions.h"

namespace qd::load {
namespace {

// The blank added at the end flushes the last word. Runs of blanks give no empty words, so an
// empty argument can't be written this way.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string w;
    for (const char c : text + " ") {
        if (c == ' ') {
            if (!w.empty()) words.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    return words;
}

TEST(LoadOptions, ListsAndModesAreRead) {
    // The values also agree with each other: two process ids for two servers, and 10 ms of work in
    // a frame of 33.3 ms at 30 fps.
    LoadOptions o;
    std::string fault;
    ASSERT_TRUE(
        ParseLoadOptions(Words("--server 127.0.0.1:7770,10.0.0.2:7771 --server-pid 40,41 --core 0,1 --rooms 100,800 "
                               "--seconds 2.5 --threads 8 --mode loop --fps 30 --frame-work 10"),
                         o, fault))
        << fault;
    EXPECT_EQ(o.servers, (std::vector<std::string>{"127.0.0.1:7770", "10.0.0.2:7771"}));
    EXPECT_EQ(o.serverPids, (std::vector<pid_t>{40, 41}));
    EXPECT_EQ(o.cores, (std::vector<int>{0, 1}));
    EXPECT_EQ(o.rooms, (std::vector<int>{100, 800}));
    EXPECT_DOUBLE_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.threads, 8);
    EXPECT_EQ(o.pacing, Pacing::Loop);
    EXPECT_EQ(o.fps, 30);
    EXPECT_DOUBLE_EQ(o.frameWorkMs, 10);
}

TEST(LoadOptions, TheHelpShowsEveryOptionWithTheDefaultItHas) {
    const std::string help = LoadHelp();
    for (const char* name : {"--spawn", "--core", "--server", "--server-pid", "--rooms", "--seconds", "--threads",
                             "--mode", "--fps", "--frame-work", "--help"}) {
        // The blank after the name matters: without it the line of --server-pid would also pass
        // for --server.
        EXPECT_NE(help.find(std::string("\n  ") + name + " "), std::string::npos) << name;
    }
    // The defaults are written out again below, so changing one in LoadOptions means changing its
    // text here too.
    const LoadOptions defaults;
    EXPECT_EQ(defaults.pacing, Pacing::Game);
    for (const char* shown : {"(default: 50,100,200,400)", "(default: 10)", "(default: 4)", "(default: game)",
                              "(default: 60)", "(default: 2)", "(default: the last core)"}) {
        EXPECT_NE(help.find(shown), std::string::npos) << shown << "\n" << help;
    }
    LoadOptions o;
    std::string fault;
    // A request for help wins over the bad --rooms value before it and over the lack of a server.
    ASSERT_TRUE(ParseLoadOptions({"--rooms", "x", "--help"}, o, fault));
    EXPECT_TRUE(o.help);
}

TEST(LoadOptions, AFaultyCommandLineIsNamedInOneLine) {
    // Each line is paired with text its fault must contain. The frame-work cases turn on the
    // frame's length: 20 ms is too long for 16.7 ms at the default 60 fps, and 12 ms for 10 ms at
    // 100 fps. The nan case is there because nan compares false with every number, so a check for
    // too small a value alone would let it through.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--spawn s --rooms 100,x", "--rooms: \"100,x\""},
        {"--spawn s --rooms 0", "--rooms"},
        {"--spawn s --rooms 100,", "--rooms"},
        {"--spawn s --rooms -4", "--rooms"},
        {"--spawn s --threads 0", "--threads"},
        {"--spawn s --threads 2x", "--threads"},
        {"--spawn s --seconds -1", "--seconds"},
        {"--spawn s --seconds nan", "--seconds"},
        {"--spawn s --mode fast", "--mode: \"fast\" is neither game nor loop"},
        {"--spawn s --fps 0", "--fps"},
        {"--spawn s --frame-work 20", "--frame-work 20"},
        {"--spawn s --fps 100 --frame-work 12", "does not fit in a frame of 100 fps"},
        {"--spawn s --core 100000", "--core"},
        {"--server nowhere", "--server: \"nowhere\" is not HOST:PORT"},
        {"--server a:1 --server-pid 1,2", "--server-pid names 2 processes for 1 servers"},
        {"--server a:1 --spawn s", "exclude each other"},
        {"--spawn s --server-pid 5", "--server-pid goes with --server"},
        {"--rooms 10", "give --server HOST:PORT or --spawn PATH"},
        {"--spawn s --frobnicate 1", "unknown option --frobnicate"},
        {"--spawn s --rooms", "--rooms needs a value"},
    };
    for (const auto& [line, says] : cases) {
        LoadOptions o;
        std::string fault;
        EXPECT_FALSE(ParseLoadOptions(Words(line), o, fault)) << line;
        EXPECT_NE(fault.find(says), std::string::npos) << line << ": " << fault;
        EXPECT_EQ(fault.find('\n'), std::string::npos) << line << ": " << fault;
    }
}

}  // namespace
}  // namespace qd::load

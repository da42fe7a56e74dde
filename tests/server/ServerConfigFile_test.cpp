/*
 * Feeds ReadServerConfig short texts and endless streams, and checks the options it fills or the
 * one-line fault it returns. Endless plays the part of a device file, so reading stops only if the
 * reader keeps its own bounds. The last test runs the server binary on real devices and a
 * directory.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>

#include "server/ServerConfigFile.h"
#include "support/RunQuadrift.h"

namespace qd {
namespace {

// A stream that never ends, as /dev/zero or /dev/urandom reads.
class Endless : public std::streambuf {
public:
    explicit Endless(char c) : c_(c) {}

protected:
    // Refills the buffer whenever it runs out and never returns eof, so the stream itself gives a
    // reader no reason to stop.
    int_type underflow() override {
        buffer_.assign(4096, c_);
        setg(buffer_.data(), buffer_.data(), buffer_.data() + buffer_.size());
        return traits_type::to_int_type(c_);
    }

private:
    char c_;
    std::string buffer_;
};

const GivenOnCommandLine kNothingGiven = [](std::string_view) { return false; };

TEST(ServerConfigFile, TakesEachKeyUnlessTheCommandLineGaveIt) {
    std::istringstream in(
        "# the room server\nport = 7001\nregions = eu, us  # two\n\nbind = 127.0.0.1\napp-id = quadrift\n");
    ServerOptions options;
    EXPECT_EQ(ReadServerConfig(in, "s.conf", options, [](std::string_view key) { return key == "bind"; }),
              std::nullopt);
    EXPECT_EQ(options.port, 7001);
    EXPECT_EQ(options.regions, "eu, us");
    EXPECT_EQ(options.bind, "0.0.0.0");
    EXPECT_EQ(options.appId, "quadrift");
}

TEST(ServerConfigFile, AFileWithoutBoundsIsRefusedWithinThem) {
    struct Case {
        char fill;
        const char* says;
    };
    // Zeros make one long line; line breaks make many empty ones, up to the file's bound.
    for (const Case& c :
         {Case{'\0', "s.conf line 1: longer than 1024 bytes"}, Case{'\n', "s.conf: larger than the 65536 bytes"},
          Case{'#', "s.conf line 1: longer than 1024 bytes"}}) {
        // The # fill shows that a comment has to keep the line bound too.
        Endless endless(c.fill);
        std::istream in(&endless);
        ServerOptions options;
        const auto fault = ReadServerConfig(in, "s.conf", options, kNothingGiven);
        ASSERT_TRUE(fault);
        EXPECT_NE(fault->find(c.says), std::string::npos) << *fault;
    }
}

TEST(ServerConfigFile, FaultsNameTheLineInOneLine) {
    struct Case {
        std::string text;
        std::string says;
    };
    const Case cases[] = {
        {"port = 7000\nport 7001\n", "s.conf line 2: expected key = value"},
        {"port = 70x\n", "s.conf line 1: port is not a number: 70x"},
        {"port = \n", "s.conf line 1: port is not a number: "},
        {"colour\x01\x02 = blue\n", "s.conf line 1: unknown key \"colour??\""},
        {"port = 1\x7f\n", "s.conf line 1: port is not a number: 1?"},
        {"port = 99999999999999999999\n", "s.conf line 1: port is not a number"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        ServerOptions options;
        const auto fault = ReadServerConfig(in, "s.conf", options, kNothingGiven);
        ASSERT_TRUE(fault) << c.text;
        // Matches the start alone, so a case may leave out the end of the message, as the last one
        // does.
        EXPECT_EQ(fault->rfind(c.says, 0), 0u) << *fault;
        EXPECT_EQ(fault->find('\n'), std::string::npos) << *fault;
    }
}

TEST(ServerConfigFile, TheServerStopsOnADeviceForAConfigFile) {
    for (const char* device : {"/dev/zero", "/dev/urandom", "/"}) {
        // popen passes on stdout alone, so 2>&1 is what brings in text written to stderr.
        const std::string command = std::string(QD_BINARY_DIR) + "/quadrift-server --config " + device + " 2>&1";
        testing::RunResult run;
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
        const int status = pclose(pipe);
        // Requires a normal exit, so a server ended by a signal fails here whatever it printed.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << device << ": " << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    }
}

}  // namespace
}  // namespace qd

// Tests that need a second process: one that is killed mid-write, one whose disk writes fail.
#include "platform/store/Preferences.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

namespace qd {
namespace {

namespace fs = std::filesystem;

std::string IntKey(int round, int n) { return "r" + std::to_string(round) + "_int_" + std::to_string(n); }
std::string FloatKey(int round, int n) { return "r" + std::to_string(round) + "_float_" + std::to_string(n); }
std::string TextKey(int round, int n) { return "r" + std::to_string(round) + "_text_" + std::to_string(n); }
float FloatValue(int n) { return static_cast<float>(n) * 0.37f; }

// Writes until killed; after each group of writes has returned, reports its counter.
[[noreturn]] void WriteUntilKilled(const fs::path& file, int round, int report) {
    try {
        auto prefs = Preferences::OpenFile(file);
        for (int n = 0; n < 10'000'000; ++n) {
            prefs->SetInt(IntKey(round, n), n);
            prefs->SetFloat(FloatKey(round, n), FloatValue(n));
            prefs->SetString(TextKey(round, n), std::to_string(n));
            prefs->SetInt("Last", n);
            if (::write(report, &n, sizeof n) != sizeof n) ::_exit(3);
        }
    } catch (...) {
        ::_exit(2);
    }
    ::_exit(4);
}

// Reads the next counter; false at end of stream or when nothing came for a long while.
bool NextCounter(int fd, int& n) {
    pollfd wait{fd, POLLIN, 0};
    if (::poll(&wait, 1, 20'000) != 1) return false;
    return ::read(fd, &n, sizeof n) == sizeof n;
}

TEST(PreferencesCrash, AKilledWriterLosesNoWriteThatReturned) {
    TempFolder folder;
    const fs::path file = folder.Path() / Preferences::FileName;
    // Several rounds, so that a later writer also starts from a file left by a killed one.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            WriteUntilKilled(file, round, pipeFds[1]);
        }
        ::close(pipeFds[1]);

        std::vector<int> reported;
        int n = 0;
        // Kill at a point that differs from round to round.
        const std::size_t killAfter = 150 + 97 * static_cast<std::size_t>(round);
        while (reported.size() < killAfter && NextCounter(pipeFds[0], n)) reported.push_back(n);
        ::kill(child, SIGKILL);
        // Whatever was reported before the kill landed has returned as well.
        while (NextCounter(pipeFds[0], n)) reported.push_back(n);
        ::close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended on its own, status " << status;
        ASSERT_GE(reported.size(), killAfter);

        auto prefs = Preferences::OpenFile(file);
        for (int counter : reported) {
            ASSERT_EQ(prefs->GetInt(IntKey(round, counter)), counter);
            ASSERT_EQ(prefs->GetFloat(FloatKey(round, counter)), FloatValue(counter));
            ASSERT_EQ(prefs->GetString(TextKey(round, counter)), std::to_string(counter));
        }
        EXPECT_GE(prefs->GetInt("Last"), reported.back());
    }
}

TEST(PreferencesWriteFailure, KeepsTheValueInMemoryAndReportsOnce) {
    TempFolder folder;
    const fs::path file = folder.Path() / Preferences::FileName;
    Preferences::OpenFile(file)->SetInt("Camera", 1);

    int errPipe[2];
    ASSERT_EQ(::pipe(errPipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(errPipe[0]);
        ::dup2(errPipe[1], STDERR_FILENO);
        int failed = 0;
        try {
            auto prefs = Preferences::OpenFile(file);
            // From here on no file may grow past one byte, as on a full disk.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1, RLIM_INFINITY};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
            prefs->SetInt("Camera", 3);
            prefs->SetFloat("SliderMass", 0.6f);
            prefs->SetString("NickName", "pilot");
            prefs->DeleteAll();
            prefs->SetInt("Control", 2);
            failed += prefs->GetInt("Control") != 2;
            failed += prefs->HasKey("Camera");
            prefs->SetInt("Camera", 4);
            failed += prefs->GetInt("Camera") != 4;
        } catch (...) {
            ::_exit(11);
        }
        ::_exit(failed == 0 ? 0 : 12);
    }
    ::close(errPipe[1]);
    std::string err;
    char buffer[512];
    for (ssize_t got; (got = ::read(errPipe[0], buffer, sizeof buffer)) > 0;)
        err.append(buffer, static_cast<std::size_t>(got));
    ::close(errPipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;

    EXPECT_NE(err.find(file.string()), std::string::npos) << err;
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "reported more than once:\n" << err;

    // The failed writes never reached the file, and they did not harm what was there.
    auto prefs = Preferences::OpenFile(file);
    EXPECT_EQ(prefs->GetInt("Camera"), 1);
    EXPECT_FALSE(prefs->HasKey("Control"));
}

}  // namespace
}  // namespace qd

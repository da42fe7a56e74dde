/*
 * Starts server processes pinned to chosen cores, or takes note of ones already running, and reads
 * how much CPU they have used. Spawning goes core by core: each server must log its address before
 * the next is started, and from then on a thread of its own empties its output pipe. Processes
 * started here are also kept in `spawned_`, the list that shutdown signals and reaps, so adopted
 * servers are measured but left running. The drain threads end only when their pipes close, so
 * shutdown waits for the processes first.
 */
#include "LoadServers.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace qd::load {
namespace {

// Applies to each server separately, while the stop limit below is one deadline shared by them
// all.
constexpr int kStartSeconds = 10;
constexpr int kStopSeconds = 10;

// The server's CPU seconds so far, from /proc; 0 once it is gone.
double CpuSecondsOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name may hold spaces and brackets; the fields start after its last ')'.
    const auto close = text.rfind(')');
    // With "42 (a b) S 1" the last bracket is at 7, so the fields are read from offset 9, at "S".
    if (close == std::string::npos || close + 2 > text.size()) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    unsigned long long utime = 0, stime = 0;
    // The first word after the name is field 3 of the stat line, hence the start at 3; fields 14
    // and 15 are user and kernel time in clock ticks.
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stoull(f);
        if (i == 15) stime = std::stoull(f);
    }
    // At 100 ticks a second, 250 user and 50 kernel ticks give 3.0 seconds.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A line of the server's output, or false when it ends or stays silent past the deadline.
bool ReadLine(int fd, std::string& line, std::chrono::steady_clock::time_point deadline) {
    line.clear();
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the deadline check, which alone decides
        // when to give up.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char c = 0;
        // Reading single bytes leaves everything after the newline in the pipe for the next call
        // or the drain thread.
        if (read(fd, &c, 1) != 1) return false;
        if (c == '\n') return true;
        line += c;
    }
}

}  // namespace

LoadServers::~LoadServers() { Stop(); }

bool LoadServers::Spawn(const std::string& path, const std::vector<int>& cores, const std::vector<std::string>& extra,
                        std::string& fault) {
    for (const int core : cores) {
        int fds[2];
        if (pipe(fds) != 0) {
            fault = "no pipe for the server's output";
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // Port 0 leaves the choice of port to the system, which is why the address has to be read
        // back from the log.
        std::vector<std::string> args = {"/usr/bin/taskset", "-c",       std::to_string(core), path, "--port", "0",
                                         "--bind",           "127.0.0.1"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        // These pointers go into the strings of `args`, so they are taken only after the last
        // insert, which could have moved them.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up its write end, or its reads would never see the end of output
        // when the server exits.
        close(fds[1]);
        // posix_spawn returns the error number itself, so the message is built from that and not
        // from errno.
        if (spawned != 0) {
            close(fds[0]);
            fault = "could not run /usr/bin/taskset: " + std::string(std::strerror(spawned));
            return false;
        }
        // taskset runs the server in its own place, so this is the server's process id.
        spawned_.push_back(pid);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
        std::string line, last;
        std::string address;
        while (address.empty() && ReadLine(fds[0], line, deadline)) {
            const auto as = line.find(" as ");
            if (line.find("listening on") != std::string::npos && as != std::string::npos) {
                address = line.substr(as + 4, line.find_first_of(" \n", as + 4) - (as + 4));
            }
            if (!line.empty()) last = line;
        }
        if (address.empty()) {
            // The process is already in `spawned_`, so Stop or the destructor still ends it; only
            // the pipe has to be closed here.
            close(fds[0]);
            fault = path + " on core " + std::to_string(core) + " did not say where it listens" +
                    (last.empty() ? std::string(" within ") + std::to_string(kStartSeconds) + " s"
                                  : " (it said: " + last + ")");
            return false;
        }
        addresses_.push_back(address);
        pids_.push_back(pid);
        // The server logs every connection; keep its pipe from filling.
        drains_.emplace_back([fd = fds[0]] {
            char buffer[4096];
            while (read(fd, buffer, sizeof buffer) > 0) {}
            close(fd);
        });
    }
    return true;
}

void LoadServers::Adopt(const std::vector<std::string>& addresses, const std::vector<pid_t>& pids) {
    addresses_ = addresses;
    pids_ = pids;
}

void LoadServers::Stop() {
    // All are signalled before any is waited for, so they shut down side by side within the one
    // deadline.
    for (const pid_t pid : spawned_) kill(pid, SIGTERM);
    // A server says goodbye to its clients and goes; one that does not is killed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStopSeconds);
    for (const pid_t pid : spawned_) {
        // Zero means the process still runs; its exit, or an error, ends the wait.
        while (waitpid(pid, nullptr, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                break;
            }
            usleep(10000);
        }
    }
    spawned_.clear();
    // Joined after the processes are reaped, since each thread blocks in read until the write side
    // of its pipe is closed.
    for (auto& d : drains_) d.join();
    drains_.clear();
}

// Keeps one entry per process in the order of `pids_`, with 0 for one that is gone, so two
// readings can be subtracted index by index.
std::vector<double> LoadServers::CpuSeconds() const {
    std::vector<double> seconds;
    for (const pid_t pid : pids_) seconds.push_back(CpuSecondsOf(pid));
    return seconds;
}

}  // namespace qd::load

/*
 * Runs Xvfb as a child process and hands it over once its socket takes a connection. Start walks a
 * few display numbers, passing over those Taken reports, launches a server with Spawn and polls it
 * with Accepts. The environment is changed only after that succeeds, so a failed Start leaves it
 * as it was. SDL reads its driver variables when it initialises, so Start has to come first.
 */
#include "support/VirtualDisplay.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace qd {

namespace {

constexpr int kFirstNumber = 100;
constexpr int kNumbers = 20000;
constexpr int kTries = 8;
// Counted anew for each server started; running out ends Start rather than moving on to the next
// number.
constexpr auto kPatience = std::chrono::seconds(15);

bool Accepts(int number) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    // One byte short of the field: the zeroed address keeps its last byte as the terminator.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return ok;
}

bool Taken(int number) {
    // A lock file is enough, even with no server answering behind it.
    return ::access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0 || Accepts(number);
}

// The server's pid, or -1 when it could not be started.
pid_t Spawn(int number, int width, int height) {
    const std::string display = ":" + std::to_string(number);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> words{"Xvfb", display, "-screen", "0", screen, "-nolisten", "tcp"};
    // These point into the strings of `words`, which must stay unchanged until the spawn is done.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The server talks about fonts and extensions it lacks; none of that is ours to show.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // Returns an error number instead of setting errno; zero means the child was started.
    const int failed = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

}  // namespace

std::unique_ptr<VirtualDisplay> VirtualDisplay::Start(int width, int height, std::string& error) {
    // Processes running side by side mostly start from different numbers: pid 41234 leaves 1234
    // and begins at :1334.
    int number = kFirstNumber + static_cast<int>(::getpid() % kNumbers);
    for (int attempt = 0; attempt < kTries; ++attempt, ++number) {
        if (Taken(number)) continue;
        const pid_t server = Spawn(number, width, height);
        if (server < 0) {
            error = "cannot start Xvfb (is it installed?)";
            return nullptr;
        }
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        bool exited = false;
        while (std::chrono::steady_clock::now() < deadline) {
            // Zero while the server runs; its pid once it has exited, which also reaps it. Asked
            // before Accepts, because another server on the same number would take the connection
            // too.
            if (::waitpid(server, nullptr, WNOHANG) == server) {
                exited = true;  // most likely another server took the number first
                break;
            }
            if (Accepts(number)) {
                const std::string name = ":" + std::to_string(number);
                ::setenv("DISPLAY", name.c_str(), 1);
                ::setenv("SDL_VIDEODRIVER", "x11", 1);
                ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
                ::setenv("SDL_AUDIODRIVER", "dummy", 1);
                // The constructor is private, out of reach of make_unique.
                return std::unique_ptr<VirtualDisplay>(new VirtualDisplay(server, number));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Still running but silent: stop it and reap it. A server that exited has been reaped
        // already, and the next number is tried.
        if (!exited) {
            ::kill(server, SIGTERM);
            ::waitpid(server, nullptr, 0);
            error = "Xvfb did not take connections on :" + std::to_string(number);
            return nullptr;
        }
    }
    error = "Xvfb could not find a free display number";
    return nullptr;
}

VirtualDisplay::~VirtualDisplay() {
    ::kill(server_, SIGTERM);
    ::waitpid(server_, nullptr, 0);
}

}  // namespace qd

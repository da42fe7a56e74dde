/*
 * Runs an Xvfb child process and learns its display number through a pipe. Start forks, waits for
 * the number and fills display_; Stop ends the child, reaps it and clears both fields. A pid_
 * above zero marks a child still to be reaped, so Start calls Stop first and a repeated Stop
 * changes nothing.
 */
#include "platform/render/gl/PrivateXServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace qd {

bool PrivateXServer::Start(int width, int height, std::string& error) {
    Stop();
    int fds[2];
    if (pipe(fds) != 0) {
        error = "cannot make a pipe for Xvfb";
        return false;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fd = std::to_string(fds[1]);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        error = "cannot start Xvfb";
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
        }
        // -displayfd: the server takes the first free display and tells us which.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's write end closed, read returns 0 once the server has gone, instead of
    // waiting on a writer that is ourselves.
    close(fds[1]);
    pid_ = pid;

    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        // Waiting at most 100 ms a turn lets the exit check below run while the pipe is silent.
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char buffer[16];
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            number.append(buffer, static_cast<std::size_t>(n));
            if (number.find('\n') != std::string::npos) break;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child is reaped and its number may pass to another process, so Stop must not
            // signal it.
            pid_ = -1;
            break;
        }
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    if (pid_ < 0 || number.empty()) {
        Stop();
        error = "Xvfb did not start";
        return false;
    }
    display_ = ":" + number;
    return true;
}

void PrivateXServer::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    display_.clear();
}

}  // namespace qd

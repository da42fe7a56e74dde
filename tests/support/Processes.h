#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qd::testing {

// A free TCP port on loopback, as the kernel hands one out. Another program may take it before
// we use it, so callers retry on a failed start.
inline int FreeTcpPort() {
    // 0 when the kernel gave none: the caller's start then fails and is retried.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    const bool named = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                       getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0;
    close(s);
    return named ? ntohs(a.sin_port) : 0;
}

inline bool TcpAccepts(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

// A child process with its standard output (and error) read line by line. Killed and reaped
// when it goes out of scope.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { Kill(SIGKILL); }

    bool Start(const std::vector<std::string>& argv) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(fds[1]);
        out_ = fdopen(fds[0], "r");
        return pid_ > 0;
    }

    // The next line of output, or false at its end. Blocks; the child's own log lines pace it.
    bool ReadLine(std::string& line) {
        line.clear();
        if (!out_) return false;
        char buffer[1024];
        if (!std::fgets(buffer, sizeof buffer, out_)) return false;
        line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        return true;
    }

    // Waits for the child to end, at most `seconds`; its exit code, or -1.
    int Wait(double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (pid_ > 0 && std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                Close();
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    void Kill(int signal) {
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        if (signal == SIGKILL) {
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
            Close();
        }
    }

    pid_t Pid() const { return pid_; }

private:
    void Close() {
        if (out_) std::fclose(out_);
        out_ = nullptr;
    }

    pid_t pid_ = 0;
    std::FILE* out_ = nullptr;
};

// quadrift-server on a free port, with its address taken from the line it logs when listening.
class ServerProcess {
public:
    bool Start(std::vector<std::string> args = {}) {
        std::vector<std::string> argv = {std::string(QD_BINARY_DIR) + "/quadrift-server", "--port", "0", "--bind",
                                         "127.0.0.1"};
        argv.insert(argv.end(), args.begin(), args.end());
        if (!process.Start(argv)) return false;
        std::string line;
        while (process.ReadLine(line)) {
            const auto as = line.find(" as ");
            if (line.find("listening on") != std::string::npos && as != std::string::npos) {
                address = line.substr(as + 4, line.find(' ', as + 4) - as - 4);
                // Keep reading its log so the pipe never fills up.
                reader_ = std::thread([this] {
                    std::string l;
                    while (process.ReadLine(l)) {
                        std::lock_guard lock(mutex_);
                        lines_.push_back(l);
                    }
                });
                return true;
            }
        }
        return false;
    }

    ~ServerProcess() { Stop(SIGKILL); }

    void Stop(int signal = SIGTERM) {
        process.Kill(signal);
        if (signal != SIGKILL) process.Wait(10);
        process.Kill(SIGKILL);
        if (reader_.joinable()) reader_.join();
    }

    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    bool Logged(const std::string& words) {
        std::lock_guard lock(mutex_);
        for (const auto& l : lines_) {
            if (l.find(words) != std::string::npos) return true;
        }
        return false;
    }
    // Its resident memory, in kB.
    long ResidentKb() const {
        std::FILE* f = std::fopen(("/proc/" + std::to_string(process.Pid()) + "/status").c_str(), "r");
        if (!f) return -1;
        char line[256];
        long kb = -1;
        while (std::fgets(line, sizeof line, f)) {
            if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
        }
        std::fclose(f);
        return kb;
    }

    ChildProcess process;
    std::string address;

private:
    std::thread reader_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// A throw-away redis-server on a free loopback port, without persistence.
class RedisProcess {
public:
    bool Start() {
        for (int attempt = 0; attempt < 5; ++attempt) {
            port = FreeTcpPort();
            ChildProcess& p = *process_.emplace_back(std::make_unique<ChildProcess>());
            p.Start({"/usr/bin/redis-server", "--port", std::to_string(port), "--bind", "127.0.0.1", "--save", "",
                     "--appendonly", "no", "--protected-mode", "yes", "--loglevel", "warning"});
            for (int i = 0; i < 500; ++i) {
                if (TcpAccepts(port)) return true;
                if (p.Wait(0.01) >= 0) break;  // it died: the port was taken
            }
        }
        return false;
    }

    std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port); }

    // As a hung server would be: the port still takes connections, nothing answers.
    void Pause() { process_.back()->Kill(SIGSTOP); }
    void Resume() { process_.back()->Kill(SIGCONT); }
    // Killed and started afresh on the same port, everything it held forgotten.
    bool Restart() {
        process_.back()->Kill(SIGKILL);
        ChildProcess& p = *process_.emplace_back(std::make_unique<ChildProcess>());
        p.Start({"/usr/bin/redis-server", "--port", std::to_string(port), "--bind", "127.0.0.1", "--save", "",
                 "--appendonly", "no", "--protected-mode", "yes", "--loglevel", "warning"});
        for (int i = 0; i < 500; ++i) {
            if (TcpAccepts(port)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    int port = 0;

private:
    std::vector<std::unique_ptr<ChildProcess>> process_;
};

}  // namespace qd::testing

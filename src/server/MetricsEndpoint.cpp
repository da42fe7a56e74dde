/*
 * Serves the last published page of text to GET /metrics over HTTP, from one thread that polls all
 * its sockets. Start opens the listener and a wake-up pipe and then starts the thread; Stop writes
 * to the pipe, joins the thread and closes the descriptors. Publish may come from another thread,
 * as a mutex guards the page. A connection is read until its request head is complete, answered
 * once, then drained until the peer closes, all before one deadline.
 */
#include "server/MetricsEndpoint.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>
#include <vector>

namespace qd {

namespace {

using Clock = std::chrono::steady_clock;

bool MakeNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// The length counts the body's bytes, and the connection is announced as closing because each one
// carries a single answer.
std::string Answer(std::string_view status, std::string_view type, std::string_view body) {
    std::string out = "HTTP/1.1 ";
    out += status;
    out += "\r\nContent-Type: ";
    out += type;
    out += "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    out += body;
    return out;
}

// The answer to a request whose head is complete: the figures, or nothing for anything else.
std::string AnswerTo(std::string_view head, const std::string& page) {
    const auto lineEnd = head.find_first_of("\r\n");
    const std::string_view line = head.substr(0, lineEnd);
    const auto firstSpace = line.find(' ');
    // A line with fewer than two spaces gives npos here and ends in the 404. For "GET /metrics?x=1
    // HTTP/1.1" the spaces are at 3 and 16, so the target is the 12 characters from 4 on, cut to
    // "/metrics" at the question mark.
    const auto secondSpace = firstSpace == std::string_view::npos ? firstSpace : line.find(' ', firstSpace + 1);
    if (secondSpace != std::string_view::npos) {
        const std::string_view method = line.substr(0, firstSpace);
        std::string_view target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        target = target.substr(0, target.find('?'));
        if (method == "GET" && target == "/metrics")
            return Answer("200 OK", "text/plain; version=0.0.4; charset=utf-8", page);
    }
    return Answer("404 Not Found", "text/plain; charset=utf-8", "only GET /metrics is served here\n");
}

// The deadline is set on accepting and not extended, so a peer that sends or reads slowly cannot
// keep its place for longer. An fd of -1 marks an entry for removal.
struct Connection {
    int fd = -1;
    Clock::time_point deadline;
    std::string in;
    std::string out;
    std::size_t sent = 0;
    bool answering = false;
    // Answered and shut for writing: what the peer still sends is read and thrown away until it
    // closes, so that a close with unread bytes does not reset the answer away before it is read.
    bool draining = false;
};

}  // namespace

MetricsEndpoint::~MetricsEndpoint() { Stop(); }

bool MetricsEndpoint::Start(const std::string& host, std::uint16_t port, std::string& error) {
    addrinfo hints{};
    // Only IPv4 addresses are looked up, which is why the result can be read as a sockaddr_in.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
        error = "cannot find the metrics address " + host;
        return false;
    }
    sockaddr_in address = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    freeaddrinfo(found);
    address.sin_port = htons(port);
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (listener_ < 0 || setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, static_cast<int>(limits_.maxConnections)) != 0 || !MakeNonBlocking(listener_) ||
        pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        // The message is made before Stop, whose close calls could change errno.
        error = "cannot serve metrics on " + host + ":" + std::to_string(port) + ": " + std::strerror(errno);
        Stop();
        return false;
    }
    socklen_t length = sizeof address;
    // With port 0 the system picks one, so the actual port is read back.
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
    return true;
}

void MetricsEndpoint::Stop() {
    if (thread_.joinable()) {
        const char bye = 0;
        [[maybe_unused]] const auto written = write(wake_[1], &bye, 1);
        // The thread must be gone before the descriptors are closed, or it could poll a number
        // already reused for something else.
        thread_.join();
    }
    for (int* fd : {&listener_, &wake_[0], &wake_[1]}) {
        // Setting -1 lets Stop be called again, as the destructor does.
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

void MetricsEndpoint::Publish(std::string page) {
    std::lock_guard lock(mutex_);
    page_ = std::move(page);
}

void MetricsEndpoint::Run() {
    std::vector<Connection> connections;
    std::vector<pollfd> fds;
    const auto allowed =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limits_.requestSeconds));
    for (;;) {
        // The order is fixed: the wake-up pipe, the listener, then the connections, so connection
        // i is at i + 2. Entries are therefore added and erased only after the loop over them.
        fds.clear();
        fds.push_back({wake_[0], POLLIN, 0});
        fds.push_back({listener_, POLLIN, 0});
        auto soonest = Clock::now() + std::chrono::seconds(1);
        for (const Connection& c : connections) {
            fds.push_back({c.fd, static_cast<short>(c.answering && !c.draining ? POLLOUT : POLLIN), 0});
            soonest = std::min(soonest, c.deadline);
        }
        // The cast rounds down, so one millisecond is added: with 0.4 ms left the wait would be 0,
        // and the loop would spin until the deadline.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(soonest - Clock::now()).count() + 1;
        if (poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, wait))) < 0 && errno != EINTR) break;
        if (fds[0].revents != 0) break;

        const auto now = Clock::now();
        for (std::size_t i = 0; i < connections.size(); ++i) {
            Connection& c = connections[i];
            const short events = fds[i + 2].revents;
            bool done = now >= c.deadline;
            if (!done && c.draining && (events & (POLLIN | POLLHUP | POLLERR))) {
                char buffer[1024];
                const ssize_t got = recv(c.fd, buffer, sizeof buffer, 0);
                if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) done = true;
            }
            if (!done && !c.answering && (events & (POLLIN | POLLHUP | POLLERR))) {
                char buffer[1024];
                const ssize_t got = recv(c.fd, buffer, sizeof buffer, 0);
                // A peer that closes before its head is complete gets no answer.
                if (got <= 0 && !(got < 0 && (errno == EAGAIN || errno == EINTR))) {
                    done = true;
                } else if (got > 0) {
                    c.in.append(buffer, static_cast<std::size_t>(got));
                    // The whole input is searched each time, so an end mark split between two
                    // reads is found.
                    const auto end = c.in.find("\r\n\r\n");
                    // The limit is for the head, not for bytes that came after it: with a limit of
                    // 100, a head of 94 bytes is answered even if 300 have arrived. A longer head,
                    // or 100 bytes without an end, gets the 431.
                    if (end != std::string::npos && end + 4 <= limits_.maxRequestBytes) {
                        std::lock_guard lock(mutex_);
                        // The page is copied into the answer under the lock, so a Publish during
                        // sending does not mix two pages.
                        c.out = AnswerTo(c.in, page_);
                        c.answering = true;
                    } else if (c.in.size() >= limits_.maxRequestBytes) {
                        c.out = Answer("431 Request Header Fields Too Large", "text/plain; charset=utf-8",
                                       "the request is too large\n");
                        c.answering = true;
                    }
                }
            }
            // Sending is tried in the same pass that made the answer. What the socket does not
            // take waits for POLLOUT, and `sent` tells where to go on.
            if (!done && c.answering && c.sent < c.out.size()) {
                // A peer that went away must not take the whole server down with SIGPIPE.
                const ssize_t put = send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
                if (put > 0) {
                    c.sent += static_cast<std::size_t>(put);
                } else if (!(put < 0 && (errno == EAGAIN || errno == EINTR))) {
                    done = true;
                }
            }
            if (c.answering && !c.draining && c.sent >= c.out.size()) {
                shutdown(c.fd, SHUT_WR);
                c.draining = true;
            }
            if (done) {
                close(c.fd);
                c.fd = -1;
            }
        }
        std::erase_if(connections, [](const Connection& c) { return c.fd < 0; });

        if (fds[1].revents & POLLIN) {
            // Takes every waiting connection, until accept4 fails; the listener is non-blocking,
            // so an empty queue ends the loop instead of stopping the thread.
            for (;;) {
                const int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0) break;
                // Connections over the limit are accepted and closed at once. Left waiting, they
                // would keep the listener readable and make each poll return immediately.
                if (connections.size() >= limits_.maxConnections) {
                    refused_.fetch_add(1, std::memory_order_relaxed);
                    close(fd);
                    continue;
                }
                connections.push_back({fd, Clock::now() + allowed, {}, {}, 0, false, false});
            }
        }
    }
    // Connections still open when the loop ends are closed without finishing their answers, so
    // Stop need not wait for slow peers.
    for (const Connection& c : connections) close(c.fd);
}

}  // namespace qd

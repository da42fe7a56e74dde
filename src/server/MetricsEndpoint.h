#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace qd {

// Answers GET /metrics over HTTP with the last page the server loop handed it, on a thread of its
// own: a scraper, slow or hostile, never holds up the rooms. Everyone who reaches the port reads
// the figures, so it belongs on loopback or a private network. Each connection gets one answer
// and is closed; a request must come whole within its time and size, and only so many
// connections are served at once (the rest are closed as they come).
class MetricsEndpoint {
public:
    struct Limits {
        std::size_t maxRequestBytes = 4096;
        double requestSeconds = 5.0;  // from the connection's accept to the end of the answer
        std::size_t maxConnections = 16;
    };

    MetricsEndpoint() : MetricsEndpoint(Limits{}) {}
    explicit MetricsEndpoint(Limits limits) : limits_(limits) {}
    ~MetricsEndpoint();
    MetricsEndpoint(const MetricsEndpoint&) = delete;
    MetricsEndpoint& operator=(const MetricsEndpoint&) = delete;

    // Listens on an IPv4 address or a host name that resolves to one; port 0 takes a free port.
    bool Start(const std::string& host, std::uint16_t port, std::string& error);
    void Stop();
    std::uint16_t Port() const { return port_; }

    // The page the next scrapes are given.
    void Publish(std::string page);

    // Connections turned away because the endpoint was serving as many as it may.
    std::uint64_t Refused() const { return refused_.load(std::memory_order_relaxed); }

private:
    void Run();

    Limits limits_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::uint16_t port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::string page_;
    std::atomic<std::uint64_t> refused_{0};
};

}  // namespace qd

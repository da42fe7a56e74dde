#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qd {

class EnetServerHost;
class RoomServer;

// How long the server loop's passes work, the wait for traffic left out, in the buckets a
// scraper adds up. A pass of a healthy server takes well under a millisecond.
class TickHistogram {
public:
    static constexpr std::array<double, 10> kBounds = {0.0001, 0.00025, 0.0005, 0.001, 0.0025,
                                                       0.005,  0.01,    0.025,  0.05,  0.1};

    void Observe(double seconds);
    // Passes that took at most kBounds[i], and all of them at the end.
    const std::array<std::uint64_t, kBounds.size() + 1>& Cumulative() const { return cumulative_; }
    double Sum() const { return sum_; }

private:
    std::array<std::uint64_t, kBounds.size() + 1> cumulative_{};
    double sum_ = 0;
};

// The server's figures in the Prometheus text format.
std::string MetricsPage(const RoomServer& server, const EnetServerHost& host, const TickHistogram& ticks,
                        std::uint64_t scrapesRefused);

}  // namespace qd

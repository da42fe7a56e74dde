#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "FrameSchedule.h"
#include "LatencyHistogram.h"
#include "LoadOptions.h"
#include "platform/net/Clock.h"
#include "platform/net/EnetClientHost.h"
#include "platform/net/RoomClient.h"

namespace qd::load {

// Nanoseconds on the monotonic clock the threads also sleep on.
std::int64_t NowNs();

// What one thread's clients saw of the writes made inside the measured window.
struct Tally {
    LatencyHistogram latency;         // from a write to a reader's stream observer
    std::uint64_t writes = 0;         // made inside the window
    std::uint64_t reads = 0;          // of writes made inside the window
    std::uint64_t deliveriesDue = 0;  // writes × the other members then in the room
};

// A share of the clients, driven by one thread. The clients sit on several ENet hosts: one host
// holds at most 4095 peers, and each pass of a host visits all of them, so a host is pumped only
// for the clients whose frame is due and kept small enough for that to stay cheap.
class LoadThread {
public:
    // Clients on one host; each needs two of its slots while it moves from one server to another.
    static constexpr int kClientsPerHost = 64;

    // Each client's frames start at a random phase of the period.
    LoadThread(int clients, const Clock& clock, const LoadOptions& options, std::uint64_t seed);
    // At these phases (nanoseconds within the period), one client each.
    LoadThread(const Clock& clock, const LoadOptions& options, const std::vector<std::int64_t>& phases);

    std::vector<std::unique_ptr<RoomClient>>& Clients() { return clients_; }
    // Drives the clients until `stop` is set. The set-up thread touches the clients only between
    // runs, so nothing here is shared while a run goes on.
    void Run(const std::atomic<bool>& stop);

    // UDP payload bytes of all its hosts since the last reset. ENet counts them in 32 bits,
    // so they are reset before each measured window.
    void ResetTraffic();
    std::uint64_t SentBytes() const;
    std::uint64_t ReceivedBytes() const;
    // Of the last run: the thread's CPU seconds, and how late its frames' steps were taken.
    double RunCpuSeconds() const { return runCpu_; }
    const LatencyHistogram& Lateness() const { return lateness_; }

    Tally tally;
    std::atomic<std::int64_t> windowStart{0};
    std::atomic<std::int64_t> windowEnd{0};

private:
    void RunFrames(const std::atomic<bool>& stop);
    void RunLoop(const std::atomic<bool>& stop);

    Pacing pacing_;
    std::vector<std::shared_ptr<EnetClientHost>> hosts_;
    std::vector<std::unique_ptr<RoomClient>> clients_;
    std::vector<std::size_t> hostOf_;
    FrameSchedule schedule_;
    std::vector<FrameSchedule::Event> due_;
    std::vector<char> pump_;
    std::vector<char> flush_;
    LatencyHistogram lateness_;
    double runCpu_ = 0;
};

}  // namespace qd::load

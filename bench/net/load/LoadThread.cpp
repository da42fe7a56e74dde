/*
 * Drives a share of the room clients from one thread, either on per-client frame schedules or in
 * plain passes over everyone. Clients are spread over shared ENet hosts, and both modes keep the
 * same order: pump the hosts, let clients dispatch what came in, let them send, then flush the
 * hosts. The frame mode does this only for the clients and hosts with a step due. A run also
 * records its own thread's CPU time and, in frame mode, how late each step was taken, while
 * traffic is read from the hosts' byte counters.
 */
#include "LoadThread.h"

#include <enet/enet.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>
#include <string>
#include <thread>

#include "platform/net/EnetClientTransport.h"

namespace qd::load {
namespace {

constexpr std::int64_t kLoopPassNs = 500000;
// A thread wakes at most once a quarter millisecond and then takes every frame step that has
// come due. Waking for each step alone cost more in context switches than the clients' work,
// and a quarter millisecond is well inside how much a game's frame times wander.
constexpr std::int64_t kWakeQuantumNs = 250000;

// Phases lie in 0 to period - 1, and the same seed gives the same phases again.
std::vector<std::int64_t> RandomPhases(int clients, std::int64_t period, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<std::int64_t> phase(0, period - 1);
    std::vector<std::int64_t> phases(static_cast<std::size_t>(clients));
    for (auto& p : phases) p = phase(random);
    return phases;
}

// Whole nanoseconds, rounded down: 60 frames a second gives 16666666.
std::int64_t PeriodNs(const LoadOptions& o) { return 1000000000LL / o.fps; }

// Counts the calling thread only, so both readings of a difference must be taken on the same
// thread.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Takes an absolute time, so a moment already past returns at once and time spent before the call
// adds no drift. A signal can end the sleep early; RunFrames checks the clock again afterwards.
void SleepUntil(std::int64_t ns) {
    const timespec until{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

}  // namespace

std::int64_t NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

LoadThread::LoadThread(int clients, const Clock& clock, const LoadOptions& options, std::uint64_t seed)
    : LoadThread(clock, options, RandomPhases(clients, PeriodNs(options), seed)) {}

LoadThread::LoadThread(const Clock& clock, const LoadOptions& options, const std::vector<std::int64_t>& phases)
    : pacing_(options.pacing),
      schedule_(phases, PeriodNs(options), static_cast<std::int64_t>(options.frameWorkMs * 1e6)) {
    // Clients of nearby phases share a host, so one pump of it serves several frames at once;
    // rooms are made of clients in order, so their members' phases stay unrelated.
    std::vector<std::size_t> byPhase(phases.size());
    std::iota(byPhase.begin(), byPhase.end(), 0);
    std::stable_sort(byPhase.begin(), byPhase.end(),
                     [&](std::size_t a, std::size_t b) { return phases[a] < phases[b]; });
    hostOf_.resize(phases.size());
    // Maps a client's index to its host by phase rank. With 130 clients, ranks 0 to 63 go to host
    // 0, 64 to 127 to host 1 and the last two to host 2.
    for (std::size_t rank = 0; rank < byPhase.size(); ++rank) hostOf_[byPhase[rank]] = rank / kClientsPerHost;
    // Rounds up, so a partly filled host is counted: (130 + 63) / 64 = 3.
    const std::size_t hosts = (phases.size() + kClientsPerHost - 1) / kClientsPerHost;
    for (std::size_t h = 0; h < hosts; ++h) hosts_.push_back(std::make_shared<EnetClientHost>(2 * kClientsPerHost));
    // Clients are created in the order of `phases`, because schedule events use the same index for
    // `clients_` and `hostOf_`.
    for (std::size_t i = 0; i < phases.size(); ++i) {
        const auto& host = hosts_[hostOf_[i]];
        clients_.push_back(std::make_unique<RoomClient>(std::make_unique<EnetClientTransport>(host), clock));
        clients_.back()->SetNickname("load" + std::to_string(i));
        // As a game asks: rooms of one map and one size.
        clients_.back()->SetAutomaticallySyncScene(true);
        clients_.back()->SetScene("Load", 8);
    }
    pump_.assign(hosts, 0);
    flush_.assign(hosts, 0);
}

void LoadThread::Run(const std::atomic<bool>& stop) {
    const double cpuBefore = ThreadCpuSeconds();
    // Cleared here so that the figures cover one run; in loop pacing nothing is added and they
    // stay empty.
    lateness_.Clear();
    if (pacing_ == Pacing::Game) {
        RunFrames(stop);
    } else {
        RunLoop(stop);
    }
    runCpu_ = ThreadCpuSeconds() - cpuBefore;
}

void LoadThread::RunFrames(const std::atomic<bool>& stop) {
    // Without clients there is no next event to ask for, so the run ends without waiting for
    // `stop`.
    if (schedule_.Empty()) return;
    schedule_.Begin(NowNs());
    std::int64_t lastWake = 0;
    while (!stop.load(std::memory_order_relaxed)) {
        const std::int64_t now = NowNs();
        // A step due 100 µs after the last wake waits until 250 µs after it and is taken along
        // with whatever else has come due by then. The initial `lastWake` of 0 puts no such wait
        // on the first pass.
        const std::int64_t next = std::max(schedule_.Next().at, lastWake + kWakeQuantumNs);
        if (next > now) {
            // Never long enough to miss the stop by much.
            SleepUntil(std::min(next, now + 20000000));
            continue;
        }
        lastWake = now;
        due_.clear();
        // The batch is fixed against one reading of the clock; steps that come due while it is
        // being worked off wait for the next pass.
        while (schedule_.Next().at <= now) {
            due_.push_back(schedule_.Next());
            schedule_.Advance();
        }
        // Marking first means a host is pumped once however many of its clients start a frame, and
        // before any of them dispatches.
        for (const auto& e : due_) {
            if (e.step == FrameSchedule::Step::Start) pump_[hostOf_[e.client]] = 1;
        }
        for (std::size_t h = 0; h < hosts_.size(); ++h) {
            if (pump_[h]) hosts_[h]->Pump();
            pump_[h] = 0;
        }
        for (const auto& e : due_) {
            // The clock is read anew for each step, so the pumping and the earlier steps of the
            // batch count as lateness: due at 10.0 ms and reached at 10.3 ms adds 300000 ns.
            lateness_.Add(NowNs() - e.at);
            RoomClient& client = *clients_[e.client];
            if (e.step == FrameSchedule::Step::Start) {
                client.DispatchIncoming();
            } else {
                client.SendOutgoing();
                flush_[hostOf_[e.client]] = 1;
            }
        }
        // Flushing after the whole batch lets the sends of clients on one host leave in a single
        // flush.
        for (std::size_t h = 0; h < hosts_.size(); ++h) {
            if (flush_[h]) hosts_[h]->Flush();
            flush_[h] = 0;
        }
    }
}

void LoadThread::RunLoop(const std::atomic<bool>& stop) {
    while (!stop.load(std::memory_order_relaxed)) {
        for (auto& h : hosts_) h->Pump();
        for (auto& c : clients_) c->DispatchIncoming();
        for (auto& c : clients_) c->SendOutgoing();
        for (auto& h : hosts_) h->Flush();
        // The pause comes on top of the time the pass itself took.
        std::this_thread::sleep_for(std::chrono::nanoseconds(kLoopPassNs));
    }
}

// Meant for between runs, as the running thread's hosts update these same counters.
void LoadThread::ResetTraffic() {
    for (const auto& h : hosts_) {
        if (!h->Raw()) continue;
        h->Raw()->totalSentData = 0;
        h->Raw()->totalReceivedData = 0;
    }
}

// Adds the hosts' 32-bit counters in 64 bits; a host without a raw ENet host counts as 0.
std::uint64_t LoadThread::SentBytes() const {
    std::uint64_t bytes = 0;
    for (const auto& h : hosts_) bytes += h->Raw() ? h->Raw()->totalSentData : 0;
    return bytes;
}

std::uint64_t LoadThread::ReceivedBytes() const {
    std::uint64_t bytes = 0;
    for (const auto& h : hosts_) bytes += h->Raw() ? h->Raw()->totalReceivedData : 0;
    return bytes;
}

}  // namespace qd::load

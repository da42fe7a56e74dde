// Load on room servers: R rooms of 8 clients, each client streaming a 32-byte state 15 times a
// second to the 7 others. For each R it reports how many clients got in, the server's CPU, the
// one-way latency of a write (from the timestamp it carries to the moment a reader's stream
// observer sees it), the share of writes delivered, the UDP payload per write and its own CPU.
//
//   quadrift-load --spawn build/quadrift-server --core 3 --rooms 100,200,400 --seconds 10
//   quadrift-load --server HOST:PORT --server-pid PID --rooms 400 --mode loop
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "LoadOptions.h"
#include "LoadServers.h"
#include "LoadThread.h"
#include "platform/net/Clock.h"
#include "platform/net/RoomClient.h"

namespace qd::load {
namespace {

constexpr int kRoomSize = 8;
constexpr std::size_t kStateBytes = 32;
// Players arrive a hundred at a time; one that could not get in tries again, a few times.
constexpr int kConnectsPerPass = 100;
constexpr int kConnectAttempts = 3;
constexpr int kJoinAttempts = 5;
constexpr double kPassSeconds = 0.1;
// Bounds on each stage, far above what a server that lets everyone in needs.
constexpr double kConnectLimit = 180;
constexpr double kJoinLimit = 120;
constexpr double kLearnLimit = 20;
constexpr int kSettleSeconds = 5;

const char* CauseName(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::None:
            return "none";
        case DisconnectCause::ClientRequest:
            return "left";
        case DisconnectCause::ServerUnreachable:
            return "no answer to the connection";
        case DisconnectCause::Timeout:
            return "server fell silent";
        case DisconnectCause::RejectedByServer:
            return "rejected";
        case DisconnectCause::ServerClosed:
            return "closed by the server";
        case DisconnectCause::RegionNotServed:
            return "region not served";
    }
    return "?";
}

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

// The load's own threads keep off the servers' cores.
void AvoidCores(const std::vector<int>& cores) {
    if (cores.empty()) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    for (int i = 0; i < count; ++i) {
        if (std::find(cores.begin(), cores.end(), i) == cores.end()) CPU_SET(i, &set);
    }
    sched_setaffinity(0, sizeof set, &set);
}

// One R: the clients connect, fill their rooms, stream, are measured and leave.
class Step {
public:
    Step(const LoadOptions& options, LoadServers& servers, int rooms) : o_(options), servers_(servers), rooms_(rooms) {
        const int total = rooms * kRoomSize;
        const int threads = std::min(o_.threads, total);
        const std::uint64_t seed = std::random_device{}();
        for (int t = 0; t < threads; ++t) {
            const int n = total / threads + (t < total % threads ? 1 : 0);
            threads_.push_back(std::make_unique<LoadThread>(n, clock_, o_, seed + static_cast<std::uint64_t>(t)));
        }
        for (auto& t : threads_) {
            for (auto& c : t->Clients()) all_.push_back(c.get());
        }
        joins_.resize(all_.size());
        for (std::size_t i = 0; i < all_.size(); ++i) all_[i]->AddListener(&joins_[i]);
    }

    // Prints the step's row, or the one line that says where it stopped; false on the latter.
    bool Run() {
        const bool ok = Connect() && FillRooms() && StartStreams();
        if (ok) Measure();
        for (auto* c : all_) c->Disconnect();
        Drive(0.5);
        std::fflush(stdout);
        return ok;
    }

private:
    // The threads drive the clients for this long; in between, this thread may touch them.
    void Drive(double seconds) {
        std::atomic<bool> stop{false};
        std::vector<std::thread> loops;
        for (auto& t : threads_) loops.emplace_back([&stop, p = t.get()] { p->Run(stop); });
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        stop = true;
        for (auto& l : loops) l.join();
    }

    template <typename Pass>
    void DriveWhile(Pass pass, double limit) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
        while (std::chrono::steady_clock::now() < until && pass()) Drive(kPassSeconds);
    }

    // The rooms go to the servers in turn, and each server gets eight clients for each of its
    // rooms: client i goes where room i / 8 is made.
    const std::string& ServerOf(std::size_t client) const {
        const auto& a = servers_.Addresses();
        return a[(client / kRoomSize) % a.size()];
    }

    template <typename Test>
    int Count(Test test) const {
        return static_cast<int>(std::count_if(all_.begin(), all_.end(), [&](const RoomClient* c) { return test(*c); }));
    }

    bool Connect() {
        std::vector<int> attempts(all_.size(), 0);
        DriveWhile(
            [&] {
                int asked = 0;
                bool pending = false;
                for (std::size_t i = 0; i < all_.size(); ++i) {
                    RoomClient& c = *all_[i];
                    if (c.IsConnectedAndReady()) continue;
                    if (c.State() != ClientState::Disconnected) {
                        pending = true;
                    } else if (attempts[i] < kConnectAttempts && asked < kConnectsPerPass) {
                        c.Connect({"quadrift-load", "eu", ServerOf(i)});
                        ++attempts[i];
                        ++asked;
                        pending = true;
                    } else if (attempts[i] < kConnectAttempts) {
                        pending = true;
                    }
                }
                return pending;
            },
            kConnectLimit);
        const int ready = Count([](const RoomClient& c) { return c.IsConnectedAndReady(); });
        if (ready == static_cast<int>(all_.size())) return true;
        std::printf("R=%d: %d of %zu clients connected, so no room was filled; the other %zu, after %d tries each:",
                    rooms_, ready, all_.size(), all_.size() - static_cast<std::size_t>(ready), kConnectAttempts);
        Breakdown([](const RoomClient& c) { return c.IsConnectedAndReady(); });
        return false;
    }

    // Where the clients that `done` does not hold for stand, and why.
    template <typename Done>
    void Breakdown(Done done) const {
        int causes[8] = {};
        int inRoom = 0, atMaster = 0, onTheWay = 0;
        for (const auto* c : all_) {
            if (done(*c)) continue;
            if (c->InRoom()) {
                ++inRoom;
            } else if (c->IsConnectedAndReady()) {
                ++atMaster;
            } else if (c->State() == ClientState::Disconnected) {
                ++causes[static_cast<int>(c->LastDisconnectCause())];
            } else {
                ++onTheWay;
            }
        }
        const char* sep = " ";
        auto part = [&](int n, const std::string& what) {
            if (!n) return;
            std::printf("%s%d %s", sep, n, what.c_str());
            sep = ", ";
        };
        part(inRoom, "in a room that did not fill");
        part(atMaster, "on the master server without a room after " + std::to_string(kJoinAttempts) + " tries");
        for (int k = 0; k < 8; ++k) part(causes[k], CauseName(static_cast<DisconnectCause>(k)));
        part(onTheWay, "still on the way");
        std::printf("\n");
    }

    bool FillRooms() {
        // One creator per room, then everyone else joins the oldest room of its server with a place.
        std::vector<int> attempts(all_.size(), 0);
        auto creator = [](std::size_t i) { return i % kRoomSize == 0; };
        auto ask = [&](bool creators) {
            bool pending = false;
            for (std::size_t i = 0; i < all_.size(); ++i) {
                if (creator(i) != creators) continue;
                RoomClient& c = *all_[i];
                if (c.InRoom()) continue;
                if (c.IsConnectedAndReady() && attempts[i] < kJoinAttempts) {
                    const bool asked = creators ? c.CreateRoom({kRoomSize, true, true, {}}) : c.JoinRandomRoom();
                    if (asked) {
                        ++attempts[i];
                        joins_[i].asked = std::chrono::steady_clock::now();
                    }
                }
                // On the way to a room, or back at the master server with tries left.
                if (!c.IsConnectedAndReady() && c.State() != ClientState::Disconnected) pending = true;
                if (c.IsConnectedAndReady() && attempts[i] < kJoinAttempts) pending = true;
            }
            return pending;
        };
        auto inFullRoom = [](const RoomClient& c) { return c.InRoom() && c.CurrentRoom()->playerCount == kRoomSize; };
        DriveWhile([&] { return ask(true); }, kJoinLimit);
        // Once nobody is still on the way, the members who came first are still to hear of the
        // last: they are given a little longer.
        std::optional<std::chrono::steady_clock::time_point> settled;
        DriveWhile(
            [&] {
                if (std::all_of(all_.begin(), all_.end(), [&](const RoomClient* c) { return inFullRoom(*c); }))
                    return false;
                if (ask(false)) return true;
                const auto now = std::chrono::steady_clock::now();
                if (!settled) settled = now + std::chrono::seconds(kSettleSeconds);
                return now < *settled;
            },
            kJoinLimit);
        const int full = Count(inFullRoom);
        if (full == static_cast<int>(all_.size())) return true;
        std::printf("R=%d: %d of %zu clients are in a full room; the other %zu:", rooms_, full, all_.size(),
                    all_.size() - static_cast<std::size_t>(full));
        Breakdown(inFullRoom);
        return false;
    }

    bool StartStreams() {
        // Every client streams one object; every reader times what it reads.
        for (auto& t : threads_) {
            LoadThread* thread = t.get();
            for (auto& cp : thread->Clients()) {
                RoomClient* c = cp.get();
                // One that lost its room since is caught below: it never learns of every drone.
                const NetworkedObject* drone = c->Instantiate("Load Drone", {});
                if (!drone) continue;
                c->SetStreamObserver(drone->id, [thread, c](StateStream& s, const MessageInfo&) {
                    const std::int64_t now = NowNs();
                    if (now >= thread->windowStart && now < thread->windowEnd) {
                        ++thread->tally.writes;
                        thread->tally.deliveriesDue += static_cast<std::uint64_t>(c->CurrentRoom()->playerCount - 1);
                    }
                    std::uint8_t values[kStateBytes] = {};
                    std::memcpy(values, &now, sizeof now);
                    s.WriteBytes(values);
                });
            }
        }
        // Every member learns of every object before any is read.
        DriveWhile(
            [&] {
                return !std::all_of(all_.begin(), all_.end(),
                                    [](const RoomClient* c) { return c->Objects().size() == kRoomSize; });
            },
            kLearnLimit);
        const int knowing = Count([](const RoomClient& c) { return c.Objects().size() == kRoomSize; });
        if (knowing != static_cast<int>(all_.size())) {
            std::printf("R=%d: after %.0f s only %d of %zu clients knew of every drone in their room\n", rooms_,
                        kLearnLimit, knowing, all_.size());
            return false;
        }
        for (auto& t : threads_) {
            LoadThread* thread = t.get();
            for (auto& cp : thread->Clients()) {
                for (const auto* other : cp->Objects()) {
                    if (other->isMine) continue;
                    cp->SetStreamObserver(other->id, [thread](StateStream& s, const MessageInfo&) {
                        std::uint8_t values[kStateBytes];
                        s.ReadBytes(values);
                        std::int64_t sent;
                        std::memcpy(&sent, values, sizeof sent);
                        if (sent < thread->windowStart || sent >= thread->windowEnd) return;
                        ++thread->tally.reads;
                        thread->tally.latency.Add(NowNs() - sent);
                    });
                }
            }
        }
        return true;
    }

    void Measure() {
        Drive(2.0);  // warm up
        const std::int64_t start = NowNs();
        const std::int64_t end = start + static_cast<std::int64_t>(o_.seconds * 1e9);
        for (auto& t : threads_) {
            t->windowStart = start;
            t->windowEnd = end;
            t->ResetTraffic();
        }
        const auto serverBefore = servers_.CpuSeconds();
        const double loadBefore = ProcessCpuSeconds();
        Drive(o_.seconds);
        const double loadCpu = (ProcessCpuSeconds() - loadBefore) / o_.seconds;
        const auto serverAfter = servers_.CpuSeconds();
        std::uint64_t sent = 0, received = 0;
        double busiest = 0;
        LatencyHistogram lateness;
        for (auto& t : threads_) {
            sent += t->SentBytes();
            received += t->ReceivedBytes();
            busiest = std::max(busiest, t->RunCpuSeconds() / o_.seconds);
            lateness.Merge(t->Lateness());
        }
        Drive(1.0);  // the last writes of the window arrive
        Tally sum;
        for (auto& t : threads_) {
            sum.writes += t->tally.writes;
            sum.reads += t->tally.reads;
            sum.deliveriesDue += t->tally.deliveriesDue;
            sum.latency.Merge(t->tally.latency);
        }
        std::vector<double> serverCpu;
        for (std::size_t i = 0; i < serverAfter.size(); ++i)
            serverCpu.push_back((serverAfter[i] - serverBefore[i]) / o_.seconds * 100);
        const double share =
            sum.deliveriesDue ? static_cast<double>(sum.reads) / static_cast<double>(sum.deliveriesDue) : 0;
        const double up = sum.writes ? static_cast<double>(sent) / static_cast<double>(sum.writes) : 0;
        const double down = sum.reads ? static_cast<double>(received) / static_cast<double>(sum.reads) : 0;
        char server[16] = "-";
        if (!serverCpu.empty())
            std::snprintf(server, sizeof server, "%.1f", *std::max_element(serverCpu.begin(), serverCpu.end()));
        char late[16] = "-";
        if (o_.pacing == Pacing::Game) std::snprintf(late, sizeof late, "%.2f", lateness.PercentileMs(0.99));
        const std::string joined = std::to_string(all_.size()) + "/" + std::to_string(all_.size());
        // From a client's last ask for a room to its being in one.
        std::vector<double> joins;
        for (const auto& j : joins_) joins.push_back(std::chrono::duration<double, std::milli>(j.at - j.asked).count());
        std::sort(joins.begin(), joins.end());
        const auto at = [&](double fraction) {
            return joins.empty() ? 0.0
                                 : joins[static_cast<std::size_t>(fraction * static_cast<double>(joins.size() - 1))];
        };
        std::printf("%6d %13s %8s %7.2f %7.2f %7.2f %10.3f %7.1f %7.1f %8.1f %8.1f %8s %7.1f %7.1f", rooms_,
                    joined.c_str(), server, sum.latency.PercentileMs(0.50), sum.latency.PercentileMs(0.99),
                    sum.latency.MaxMs(), share * 100, up, down, loadCpu * 100, busiest * 100, late, at(0.5), at(0.99));
        if (serverCpu.size() > 1) {
            std::printf("   servers");
            for (const double c : serverCpu) std::printf(" %.1f", c);
        }
        std::printf("\n");
    }

    const LoadOptions& o_;
    LoadServers& servers_;
    const int rooms_;
    SteadyClock clock_;
    std::vector<std::unique_ptr<LoadThread>> threads_;
    std::vector<RoomClient*> all_;
    // When each client got into its room, told on its own thread and read between passes, once
    // the threads are stopped.
    struct JoinStamp : ServiceListener {
        void OnJoinedRoom() override { at = std::chrono::steady_clock::now(); }
        std::chrono::steady_clock::time_point asked{};
        std::chrono::steady_clock::time_point at{};
    };
    std::vector<JoinStamp> joins_;
};

void PrintHeader(const LoadOptions& o, const LoadServers& servers, const std::vector<int>& cores) {
    for (std::size_t i = 0; i < servers.Addresses().size(); ++i) {
        std::printf("server %s", servers.Addresses()[i].c_str());
        if (i < servers.Pids().size()) std::printf(" (pid %d)", servers.Pids()[i]);
        if (!o.spawn.empty()) std::printf(" pinned to core %d", cores[i]);
        std::printf("\n");
    }
    if (o.pacing == Pacing::Game) {
        std::printf(
            "mode game: each client runs %d frames a second at a random phase of its own, takes in at a frame's "
            "start and sends %.1f ms later, at its end; %d threads\n",
            o.fps, o.frameWorkMs, o.threads);
    } else {
        std::printf("mode loop: each thread takes in and sends for all its clients every 0.5 ms; %d threads\n",
                    o.threads);
    }
    std::printf(
        "# joined: clients in full rooms of all; server%%: CPU of the busiest server, %% of a core; p50, p99, max:\n"
        "# one-way latency of a write, ms; up B, down B: UDP payload bytes per write sent and per write delivered;\n"
        "# load%%, thread%%: CPU of this program and of its busiest thread, %% of a core; late: p99 of how late the\n"
        "# threads took a frame's start or end, ms; join50, join99: from a client's ask for a room to its being in\n"
        "# one, ms\n");
    std::printf("%6s %13s %8s %7s %7s %7s %10s %7s %7s %8s %8s %8s %7s %7s\n", "R", "joined", "server%", "p50", "p99",
                "max", "delivered%", "up B", "down B", "load%", "thread%", "late", "join50", "join99");
    std::fflush(stdout);
}

}  // namespace
}  // namespace qd::load

int main(int argc, char** argv) {
    using namespace qd::load;
    LoadOptions o;
    std::string fault;
    if (!ParseLoadOptions(std::vector<std::string>(argv + 1, argv + argc), o, fault)) {
        std::fprintf(stderr, "quadrift-load: %s\n", fault.c_str());
        return 2;
    }
    if (o.help) {
        std::fputs(LoadHelp().c_str(), stdout);
        return 0;
    }
    std::vector<int> cores = o.cores;
    LoadServers servers;
    if (!o.spawn.empty()) {
        if (cores.empty()) cores.push_back(static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)) - 1);
        if (!servers.Spawn(o.spawn, cores, o.serverArgs, fault)) {
            std::fprintf(stderr, "quadrift-load: %s\n", fault.c_str());
            return 1;
        }
    } else {
        servers.Adopt(o.servers, o.serverPids);
    }
    AvoidCores(cores);
    PrintHeader(o, servers, cores);
    bool ok = true;
    for (const int rooms : o.rooms) ok = Step(o, servers, rooms).Run() && ok;
    servers.Stop();
    return ok ? 0 : 1;
}

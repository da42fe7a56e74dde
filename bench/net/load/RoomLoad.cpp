// Load on a room server: R rooms of 8 clients, each client streaming a 32-byte state 15 times a
// second to the 7 others. For each R it reports the server's CPU, the one-way latency of a write
// (from the timestamp it carries to the moment a reader's stream observer sees it) and the
// share of writes delivered, plus the UDP payload per write.
//
//   quadrift-load --spawn build/quadrift-server --core 3 --rooms 100,200,400 --seconds 10
//   quadrift-load --server HOST:PORT --server-pid PID --rooms 400
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Clock.h"
#include "platform/net/EnetClientHost.h"
#include "platform/net/EnetClientTransport.h"
#include "platform/net/RoomClient.h"

// Passed to posix_spawn below, which takes the child's environment as an argument, so the server
// starts with the same one as this process.
extern char** environ;

namespace {

using Steady = std::chrono::steady_clock;

// Every timestamp comes from this one steady clock. Writers and readers are threads of the same
// process, so a one-way latency is a plain subtraction, wherever the server runs.
std::int64_t NowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch()).count(); }

constexpr int kRoomSize = 8;
// The bucket width is repeated as 50000 ns where a read is counted and as 0.05 in Percentile; all
// three must change together.
constexpr int kBuckets = 20000;  // 0.05 ms each, up to 1 s

struct Options {
    std::string server;
    std::string spawn;
    // -1 means no core was chosen: AvoidCore then leaves the affinity alone, and with --spawn main
    // picks the last online core, such as 7 of 8.
    int core = -1;
    // With 0 there is no process to measure and the server CPU is reported as 0.
    pid_t serverPid = 0;
    std::vector<int> rooms = {50, 100, 200, 400};
    double seconds = 10;
    int threads = 4;
};

// What one thread of clients saw during the measured window.
struct Tally {
    // One entry more than kBuckets: the last collects every latency of a second or longer.
    std::vector<std::uint64_t> histogram = std::vector<std::uint64_t>(kBuckets + 1, 0);
    std::uint64_t writes = 0;        // made inside the window
    std::uint64_t reads = 0;         // of writes made inside the window
    // Added up at each write, so a room that loses a member lowers what is due: 7 per write in a
    // full room of 8.
    std::uint64_t deliveriesDue = 0; // writes × the other members then in the room
};

// A group of clients that share one ENet host and are driven by a single thread. While Loop runs,
// the clients and the tally belong to that thread; RunStep touches them only after joining it,
// which is why neither has a lock.
class LoadThread {
public:
    LoadThread(int clients, const std::string& address, const qd::Clock& clock)
        : host_(std::make_shared<qd::EnetClientHost>(static_cast<std::size_t>(clients) * 2)), address_(address) {
        for (int i = 0; i < clients; ++i) {
            clients_.push_back(std::make_unique<qd::RoomClient>(std::make_unique<qd::EnetClientTransport>(host_), clock));
            clients_.back()->SetNickname("load" + std::to_string(i));
        }
    }

    // One pass takes in what arrived, lets every client react, then lets every client send, and
    // flushes the shared host once for all of them. The stream observers run inside these client
    // calls, on this thread.
    void Loop(std::atomic<bool>& stop) {
        while (!stop.load(std::memory_order_relaxed)) {
            host_->Pump();
            for (auto& c : clients_) c->DispatchIncoming();
            for (auto& c : clients_) c->SendOutgoing();
            host_->Flush();
            // Keeps an idle loop from taking a whole core. A packet that arrives during the sleep
            // waits for the next pass, so up to about half a millisecond of polling is part of the
            // measured latency.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

    std::vector<std::unique_ptr<qd::RoomClient>> clients_;
    std::shared_ptr<qd::EnetClientHost> host_;
    std::string address_;
    Tally tally;
    // Both bounds start at 0, so the test "at or after start and before end" fails for every
    // timestamp and nothing is counted until RunStep sets the window.
    std::atomic<std::int64_t> windowStart{0};
    std::atomic<std::int64_t> windowEnd{0};
};

// The server's CPU seconds so far, from /proc.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The second field is the command name in parentheses and may itself hold spaces or
    // parentheses, so the split starts after the last one. Skipping the parenthesis and a space
    // lands on field 3, where the loop below starts counting.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stoull(f);
        if (i == 15) stime = std::stoull(f);
    }
    // The kernel gives both times in clock ticks: at 100 ticks a second, 250 user and 170 system
    // ticks make 4.2 s.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Walks the histogram until more than the share p of the samples has been seen, and returns that
// bucket's lower edge in milliseconds. With 200 samples and p = 0.99, want is 198, so the bucket
// holding the 199th sample answers; bucket 64 gives 3.2 ms. An empty histogram gives 0.
double Percentile(const std::vector<std::uint64_t>& h, double p) {
    std::uint64_t total = 0;
    for (auto n : h) total += n;
    if (total == 0) return 0;
    const auto want = static_cast<std::uint64_t>(p * static_cast<double>(total));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < h.size(); ++i) {
        seen += h[i];
        if (seen > want) return static_cast<double>(i) * 0.05;
    }
    return 1000;
}

// Starts the server pinned to one core and reads its address from the line it logs.
bool Spawn(Options& o, std::thread& drain) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // Port 0 lets the system choose a free port, which is why the address has to be read from the
    // log. taskset sets the affinity and then execs the server in its own place, so the pid from
    // posix_spawn is the server's, as CpuSeconds and the final kill need.
    std::vector<std::string> args = {"/usr/bin/taskset", "-c", std::to_string(o.core), o.spawn, "--port", "0", "--bind", "127.0.0.1"};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must not change or go away before
    // posix_spawn has returned.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&o.serverPid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return false;
    // The parent has to give up its write end, or fgets would never see the end of the pipe and a
    // server that exits before listening would hang this loop instead of ending it.
    close(fds[1]);
    FILE* out = fdopen(fds[0], "r");
    char line[512];
    while (std::fgets(line, sizeof line, out)) {
        const char* as = std::strstr(line, " as ");
        if (std::strstr(line, "listening on") && as) {
            // The address runs from after " as " to the next space or line end.
            o.server = std::string(as + 4, std::strcspn(as + 4, " \n"));
            // The server logs every connection; keep its pipe from filling.
            drain = std::thread([out] {
                char l[512];
                while (std::fgets(l, sizeof l, out)) {
                }
                std::fclose(out);
            });
            return true;
        }
    }
    return false;
}

// The load's own threads keep off the server's core.
void AvoidCore(int core) {
    // Pid 0 below means the calling thread, and threads inherit the mask when they are created. So
    // main calls this before RunStep starts any loop thread.
    if (core < 0) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    for (int i = 0; i < cores; ++i) {
        if (i != core) CPU_SET(i, &set);
    }
    sched_setaffinity(0, sizeof set, &set);
}

template <typename Condition>
bool WaitFor(Condition c, double seconds) {
    const auto until = Steady::now() + std::chrono::duration<double>(seconds);
    while (Steady::now() < until) {
        if (c()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return c();
}

// Measures one room count from start to end with clients of its own: connect, fill the rooms,
// attach the observers, warm up, measure, report. A stage that does not finish in time prints why
// and ends this step only; main goes on to the next count.
void RunStep(const Options& o, int rooms) {
    qd::SteadyClock clock;
    const int total = rooms * kRoomSize;
    std::vector<std::unique_ptr<LoadThread>> threads;
    for (int t = 0; t < o.threads; ++t) {
        // The first threads take one client more when the division leaves a rest: 400 clients on 3
        // threads become 134, 133 and 133.
        const int n = total / o.threads + (t < total % o.threads ? 1 : 0);
        threads.push_back(std::make_unique<LoadThread>(n, o.server, clock));
    }
    std::vector<qd::RoomClient*> all;
    for (auto& t : threads) {
        for (auto& c : t->clients_) all.push_back(c.get());
    }
    // Everything below is done between the loops' passes, under this one lock-free rule: the
    // set-up thread touches the clients only while their loop threads are stopped.
    auto run = [&](double seconds) {
        // Each call starts fresh threads and joins them before returning. The join also makes all
        // they wrote visible here, so client states and tallies can then be read without locks.
        std::atomic<bool> stop{false};
        std::vector<std::thread> loops;
        for (auto& t : threads) loops.emplace_back([&, p = t.get()] { p->Loop(stop); });
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        stop = true;
        for (auto& l : loops) l.join();
    };
    // The condition is checked between runs of 0.1 s, while no loop is running, so it may call
    // into the clients, as connectSome does. It is checked once more after the limit.
    auto runUntil = [&](auto condition, double limit) {
        const auto until = Steady::now() + std::chrono::duration<double>(limit);
        while (Steady::now() < until && !condition()) run(0.1);
        return condition();
    };

    // Players arrive a hundred at a time, and one who could not get in tries again.
    auto connectSome = [&] {
        int asked = 0;
        for (auto* c : all) {
            // Only disconnected clients are asked, so those still on their way are left alone.
            // With 3200 clients the first round of requests takes at least 32 checks, a little
            // over 3 s.
            if (c->State() == qd::ClientState::Disconnected && asked < 100) {
                c->Connect({"quadrift-load", "eu", o.server});
                ++asked;
            }
        }
        return std::all_of(all.begin(), all.end(), [](auto* c) { return c->IsConnectedAndReady(); });
    };
    if (!runUntil(connectSome, 120)) {
        // Indexed by the enum's value, so the array must stay longer than the largest ClientState;
        // the same holds for causes and the disconnect causes.
        int states[10] = {};
        for (auto* c : all) ++states[static_cast<int>(c->State())];
        std::printf("R=%d: not every client reached the master server (by state:", rooms);
        for (int s : states) std::printf(" %d", s);
        int causes[8] = {};
        for (auto* c : all) ++causes[static_cast<int>(c->LastDisconnectCause())];
        std::printf("; by cause:");
        for (int n : causes) std::printf(" %d", n);
        std::printf(")\n");
        return;
    }
    // One creator per room, then everyone else joins the oldest room with a place.
    for (int r = 0; r < rooms; ++r) all[static_cast<std::size_t>(r) * kRoomSize]->CreateRoom({kRoomSize, true, true, {}});
    // The creators must be inside before anyone joins, because a random join needs an open room to
    // find. Creators sit at every eighth index: 0 and 8 for two rooms, which leaves 14 clients to
    // join.
    runUntil([&] {
        for (int r = 0; r < rooms; ++r) {
            if (!all[static_cast<std::size_t>(r) * kRoomSize]->InRoom()) return false;
        }
        return true;
    }, 60);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i % kRoomSize) all[i]->JoinRandomRoom();
    }
    if (!runUntil([&] { return std::all_of(all.begin(), all.end(), [](auto* c) {
                      return c->InRoom() && c->CurrentRoom()->playerCount == kRoomSize; }); }, 90)) {
        std::printf("R=%d: the rooms did not fill\n", rooms);
        return;
    }
    // Every client streams one object; every reader times what it reads.
    for (auto& t : threads) {
        LoadThread* thread = t.get();
        for (std::size_t i = 0; i < thread->clients_.size(); ++i) {
            qd::RoomClient* c = thread->clients_[i].get();
            // Called on the set-up thread while the loops are stopped, and only once the rooms are
            // full.
            const std::uint32_t id = c->Instantiate("Load Drone", {})->id;
            // On a client's own object the observer writes the state; on the others' objects,
            // further down, it reads it. The time of writing goes in the first 8 bytes, and both
            // sides must agree on that place and on the 32 bytes.
            c->SetStreamObserver(id, [thread, c, i](qd::StateStream& s, const qd::MessageInfo&) {
                const std::int64_t now = NowNs();
                if (now >= thread->windowStart && now < thread->windowEnd) {
                    ++thread->tally.writes;
                    thread->tally.deliveriesDue += static_cast<std::uint64_t>(c->CurrentRoom()->playerCount - 1);
                }
                std::uint8_t values[32] = {};
                std::memcpy(values, &now, sizeof now);
                const auto who = static_cast<std::uint32_t>(i);
                std::memcpy(values + 8, &who, sizeof who);
                s.WriteBytes(values);
            });
        }
    }
    run(1.0);  // every member learns of every object
    for (auto& t : threads) {
        LoadThread* thread = t.get();
        for (auto& cp : thread->clients_) {
            for (const auto* o2 : cp->Objects()) {
                // The client's own object keeps the writing observer set above.
                if (o2->isMine) continue;
                cp->SetStreamObserver(o2->id, [thread](qd::StateStream& s, const qd::MessageInfo&) {
                    std::uint8_t values[32];
                    s.ReadBytes(values);
                    std::int64_t sent;
                    std::memcpy(&sent, values, sizeof sent);
                    // The window is tested against the time of writing, not of arrival. A write
                    // made just before the end still counts when it is read later, and warm-up
                    // writes that arrive late do not, so reads match deliveriesDue.
                    if (sent < thread->windowStart || sent >= thread->windowEnd) return;
                    ++thread->tally.reads;
                    // 3.2 ms is 3,200,000 ns and falls in bucket 64; a second or more is held at
                    // the last index.
                    const auto bucket = static_cast<std::size_t>(std::min<std::int64_t>((NowNs() - sent) / 50000, kBuckets));
                    ++thread->tally.histogram[bucket];
                });
            }
        }
    }
    run(2.0);  // warm up
    // Taken while the loops are stopped, so all threads get the same bounds before any of them
    // runs again.
    const std::int64_t start = NowNs();
    const std::int64_t end = start + static_cast<std::int64_t>(o.seconds * 1e9);
    std::uint64_t sentBytes = 0, receivedBytes = 0;
    for (auto& t : threads) {
        t->windowStart = start;
        t->windowEnd = end;
        // ENet's running totals already include connecting and warming up; only the difference to
        // the second reading counts.
        sentBytes += t->host_->Raw()->totalSentData;
        receivedBytes += t->host_->Raw()->totalReceivedData;
    }
    const double cpuBefore = o.serverPid ? CpuSeconds(o.serverPid) : 0;
    run(o.seconds);
    // Processor seconds per second of window, as a share of one core: 4.2 s used in 10 s prints as
    // 42.0 %. This and the byte totals are read before the extra second below, which would
    // otherwise add traffic and work from outside the window.
    const double cpu = o.serverPid ? (CpuSeconds(o.serverPid) - cpuBefore) / o.seconds : 0;
    std::uint64_t sentAfter = 0, receivedAfter = 0;
    for (auto& t : threads) {
        sentAfter += t->host_->Raw()->totalSentData;
        receivedAfter += t->host_->Raw()->totalReceivedData;
    }
    run(1.0);  // the last writes of the window arrive
    Tally sum;
    for (auto& t : threads) {
        sum.writes += t->tally.writes;
        sum.reads += t->tally.reads;
        sum.deliveriesDue += t->tally.deliveriesDue;
        for (int b = 0; b <= kBuckets; ++b) sum.histogram[static_cast<std::size_t>(b)] += t->tally.histogram[static_cast<std::size_t>(b)];
    }
    // At 15 writes a second, 100 rooms make 120,000 writes in 10 s and 840,000 deliveries due;
    // 839,160 reads would print as 99.900 %.
    const double share = sum.deliveriesDue ? static_cast<double>(sum.reads) / static_cast<double>(sum.deliveriesDue) : 0;
    // All the bytes the hosts sent, protocol overhead included, are spread over the writes, so the
    // figure is above the 32 bytes of the state itself.
    const double up = sum.writes ? static_cast<double>(sentAfter - sentBytes) / static_cast<double>(sum.writes) : 0;
    const double down = sum.reads ? static_cast<double>(receivedAfter - receivedBytes) / static_cast<double>(sum.reads) : 0;
    std::printf("R=%4d clients=%5d  server CPU %5.1f %%  latency p50 %6.2f ms  p99 %6.2f ms  delivered %7.3f %%  "
                "UDP bytes: %5.1f up per write, %5.1f down per delivered write\n",
                rooms, total, cpu * 100, Percentile(sum.histogram, 0.50), Percentile(sum.histogram, 0.99), share * 100,
                up, down);
    std::fflush(stdout);
    for (auto* c : all) c->Disconnect();
    // The loops have to run again for the disconnects to go out before the clients are destroyed
    // at the end of this step.
    run(0.5);
}

// "100,200,400" gives three steps, run in that order. An item that is not a number makes stoi
// throw, which main reports as a bad value.
std::vector<int> ParseList(const std::string& text) {
    std::vector<int> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) out.push_back(std::stoi(item));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string {
            // A missing value ends the program here with the same exit code 2 as the other usage
            // errors; 1 is kept for a server that could not be started.
            if (i + 1 >= argc) {
                std::fprintf(stderr, "quadrift-load: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        try {
            if (a == "--server") o.server = next();
            else if (a == "--spawn") o.spawn = next();
            else if (a == "--core") o.core = std::stoi(next());
            else if (a == "--server-pid") o.serverPid = std::stoi(next());
            else if (a == "--rooms") o.rooms = ParseList(next());
            else if (a == "--seconds") o.seconds = std::stod(next());
            else if (a == "--threads") o.threads = std::max(1, std::stoi(next()));
            else {
                std::fprintf(stderr, "quadrift-load: unknown option %s\n", a.c_str());
                return 2;
            }
        } catch (const std::exception&) {
            std::fprintf(stderr, "quadrift-load: bad value for %s\n", a.c_str());
            return 2;
        }
    }
    std::thread drain;
    if (!o.spawn.empty()) {
        if (o.core < 0) o.core = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)) - 1;
        if (!Spawn(o, drain)) {
            std::fprintf(stderr, "quadrift-load: could not start %s\n", o.spawn.c_str());
            return 1;
        }
        std::printf("server %s pinned to core %d (pid %d)\n", o.server.c_str(), o.core, o.serverPid);
    }
    if (o.server.empty()) {
        std::fprintf(stderr, "quadrift-load: give --server HOST:PORT or --spawn PATH\n");
        return 2;
    }
    AvoidCore(o.core);
    for (const int rooms : o.rooms) RunStep(o, rooms);
    if (!o.spawn.empty()) {
        // The order matters: the drain thread ends only when the pipe closes, which takes the
        // server's exit, so joining it before the kill would wait forever. waitpid also collects
        // the ended child.
        kill(o.serverPid, SIGTERM);
        waitpid(o.serverPid, nullptr, 0);
        if (drain.joinable()) drain.join();
    }
    return 0;
}

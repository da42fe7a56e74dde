#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "battle/bots/BotCrew.h"
#include "platform/net/RoomClient.h"
#include "support/LoopbackWorld.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBots = 8;

// Eight bots in one process, each its own game with its own room client, on the loopback network
// with one room server, all on a clock that moves a frame at a time: two full rooms of four, taken
// 10 s into their first battle. One frame is one frame of the server and of every bot.
class LoopbackCrew {
public:
    LoopbackCrew() {
        for (int i = 1; i <= kBots; ++i) {
            qd::BotConfig config;
            config.nickname = "Bot " + std::to_string(i);
            config.content = std::string(QD_SOURCE_DIR) + "/content";
            config.map = "Field";
            config.service = qd::testing::LoopbackWorld::Settings();
            config.rooms = std::make_unique<qd::RoomClient>(world_.network.MakeClient(), world_.clock);
            config.seed = static_cast<std::uint64_t>(i);
            crew_.Add(std::move(config));
        }
        for (int i = 0; i < 60 * 120 && Fighting() < kBots; ++i) Frame();
        for (int i = 0; i < 60 * 10; ++i) Frame();
    }

    void Frame() {
        world_.clock.Advance(kFrame);
        world_.network.Pump();
        for (auto& server : world_.servers) server->Tick();
        crew_.Frame(kFrame);
    }
    int Fighting() const {
        int n = 0;
        for (const auto& bot : crew_.Bots()) n += bot->Fighting();
        return n;
    }
    int Flying() {
        int n = 0;
        for (const auto& bot : crew_.Bots()) n += bot->Pilot().GetIntent() != qd::BotPilot::Intent::Grounded;
        return n;
    }

private:
    qd::testing::LoopbackWorld world_;
    qd::BotCrew crew_;
};

// What the frames measured were of: battles come to an end and the bots join the next, so the
// share of the frames in which they fought says how much of the figure is of fighting.
void ReportCrew(benchmark::State& state, LoopbackCrew& crew, long long fightingFrames) {
    state.counters["bot_frames_fighting"] =
        static_cast<double>(fightingFrames) / (static_cast<double>(state.iterations()) * kBots);
    state.counters["bots_flying_at_the_end"] = crew.Flying();
}

// The crew's frames back to back, as fast as they run: each bot's game finds its data where its
// last frame left it in the caches. The figure of a crew flown faster than real time, not of the
// bots online (BM_EightBotsPacedOnTheLoopbackNetwork).
void BM_EightBotsBackToBackOnTheLoopbackNetwork(benchmark::State& state) {
    LoopbackCrew crew;
    long long frames = 0, fighting = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        crew.Frame();
        fighting += crew.Fighting();
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["game_seconds_per_second"] =
        benchmark::Counter(static_cast<double>(frames) * kFrame, benchmark::Counter::kIsRate);
    state.counters["us_per_bot_frame"] = seconds * 1e6 / (static_cast<double>(frames) * kBots);
    ReportCrew(state, crew, fighting);
}
BENCHMARK(BM_EightBotsBackToBackOnTheLoopbackNetwork)->Unit(benchmark::kMicrosecond)->MinTime(5.0);

// The same crew paced as `quadrift --bots` paces it: a frame every 1/60 s of wall time and the
// rest of it slept. Only the frames are timed. Asleep for most of each 1/60 s, the process leaves
// the core to others, whose work takes the caches, so each frame starts by reading its games
// back from memory: what a bot's frame costs online, less the UDP traffic and the room server's
// own thread (BM_EightBotsOnlineShareOfOneCore has those). 20 s of wall time.
void BM_EightBotsPacedOnTheLoopbackNetwork(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    LoopbackCrew crew;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrame));
    auto next = Clock::now();
    long long fighting = 0;
    double worked = 0.0;
    for (auto _ : state) {
        std::this_thread::sleep_until(next);
        const auto start = Clock::now();
        crew.Frame();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        worked += seconds;
        fighting += crew.Fighting();
        next = std::max(next + period, Clock::now());
    }
    state.counters["us_per_bot_frame"] = worked * 1e6 / (static_cast<double>(state.iterations()) * kBots);
    ReportCrew(state, crew, fighting);
}
BENCHMARK(BM_EightBotsPacedOnTheLoopbackNetwork)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(60 * 20);

// Processor seconds the process has used so far, all its threads together.
double ProcessorSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // The fields after the name, which is in brackets and may hold spaces; utime and stime are
    // the 12th and 13th of them.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return 0.0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    double ticks = 0.0;
    for (int i = 1; i <= 13 && fields >> field; ++i)
        if (i >= 12) ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// `quadrift --bots 8` as it runs online, in real time against a room server of its own over UDP,
// for 30 s: the processor time it took as a share of one core over the wall time, and what a
// bot's frame cost once the games were loaded and the bots in their rooms (from 10 s on), the
// room server's thread and the UDP traffic included.
void BM_EightBotsOnlineShareOfOneCore(benchmark::State& state) {
    const std::filesystem::path game =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "quadrift";
    constexpr int kSeconds = 30;
    constexpr int kSettled = 10;
    double share = 0.0, perBotFrame = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child == 0) {
            const std::string path = game.string();
            const std::string seconds = std::to_string(kSeconds);
            execl(path.c_str(), path.c_str(), "--bots", "8", "--seconds", seconds.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_until(start + std::chrono::seconds(kSettled));
        const double settled = ProcessorSeconds(child);
        const auto settledAt = std::chrono::steady_clock::now();
        int status = 0;
        rusage used{};
        wait4(child, &status, 0, &used);
        const auto end = std::chrono::steady_clock::now();
        const double wall = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(wall);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError(("quadrift --bots 8 failed: " + game.string()).c_str());
            return;
        }
        const auto seconds = [](timeval t) {
            return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
        };
        const double total = seconds(used.ru_utime) + seconds(used.ru_stime);
        share = total / wall;
        const double frames = std::chrono::duration<double>(end - settledAt).count() * 60.0 * kBots;
        perBotFrame = (total - settled) * 1e6 / frames;
    }
    state.counters["share_of_one_core"] = share;
    state.counters["us_per_bot_frame"] = perBotFrame;
}
BENCHMARK(BM_EightBotsOnlineShareOfOneCore)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

}  // namespace

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/bots/BotCrew.h"
#include "platform/net/RoomClient.h"
#include "support/LoopbackWorld.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Eight bots in one process, each its own game with its own room client, on the loopback network
// with one room server, all on a clock that moves a frame at a time: two full rooms of four, off
// their pads and flying. One iteration is one frame of the server and of every bot.
void BM_EightBotsOnTheLoopbackNetwork(benchmark::State& state) {
    qd::testing::LoopbackWorld world;
    qd::BotCrew crew;
    for (int i = 1; i <= 8; ++i) {
        qd::BotConfig config;
        config.nickname = "Bot " + std::to_string(i);
        config.content = std::string(QD_SOURCE_DIR) + "/content";
        config.map = "Field";
        config.service = qd::testing::LoopbackWorld::Settings();
        config.rooms = std::make_unique<qd::RoomClient>(world.network.MakeClient(), world.clock);
        config.seed = static_cast<std::uint64_t>(i);
        crew.Add(std::move(config));
    }
    const auto frame = [&] {
        world.clock.Advance(kFrame);
        world.network.Pump();
        for (auto& server : world.servers) server->Tick();
        crew.Frame(kFrame);
    };
    const auto fighting = [&] {
        int n = 0;
        for (const auto& bot : crew.Bots()) n += bot->Fighting();
        return n;
    };
    for (int i = 0; i < 60 * 120 && fighting() < 8; ++i) frame();
    for (int i = 0; i < 60 * 10; ++i) frame();

    long long frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    int flying = 0;
    for (const auto& bot : crew.Bots()) flying += bot->Pilot().GetIntent() != qd::BotPilot::Intent::Grounded;
    state.counters["game_seconds_per_second"] = benchmark::Counter(static_cast<double>(frames) * kFrame, benchmark::Counter::kIsRate);
    state.counters["bots_fighting"] = fighting();
    state.counters["bots_flying"] = flying;
}
BENCHMARK(BM_EightBotsOnTheLoopbackNetwork)->Unit(benchmark::kMicrosecond)->MinTime(5.0);

// `quadrift --bots 8` as it runs online, in real time against a room server of its own over UDP,
// for 30 s: the processor time it took as a share of one core over the wall time.
void BM_EightBotsOnlineShareOfOneCore(benchmark::State& state) {
    const std::filesystem::path game = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "quadrift";
    constexpr int kSeconds = 30;
    double share = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child == 0) {
            const std::string path = game.string();
            const std::string seconds = std::to_string(kSeconds);
            execl(path.c_str(), path.c_str(), "--bots", "8", "--seconds", seconds.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage used{};
        wait4(child, &status, 0, &used);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(wall);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError(("quadrift --bots 8 failed: " + game.string()).c_str());
            return;
        }
        const auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
        share = (seconds(used.ru_utime) + seconds(used.ru_stime)) / wall;
    }
    state.counters["share_of_one_core"] = share;
}
BENCHMARK(BM_EightBotsOnlineShareOfOneCore)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

}  // namespace

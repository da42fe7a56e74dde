#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "battle/BattleNet.h"
#include "battle/combat/Shooting.h"
#include "battle/combat/Weapon.h"
#include "platform/net/ClientTransport.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/window/Window.h"
#include "platform/window/WindowRunner.h"
#include "support/VirtualDisplay.h"

namespace {

using qd::testing::BattleNet;
using qd::testing::PlayerApp;

// What passes through one client's connection, both ways: the room service's own bytes, before
// the UDP transport's framing and the packet headers.
class CountingTransport : public qd::ClientTransport, private qd::ClientTransportHandler {
public:
    explicit CountingTransport(std::unique_ptr<qd::ClientTransport> inner) : inner_(std::move(inner)) {}

    bool Connect(const std::string& address) override { return inner_->Connect(address); }
    void Disconnect() override { inner_->Disconnect(); }
    void Send(qd::Channel channel, std::span<const std::uint8_t> bytes) override {
        sent += bytes.size();
        inner_->Send(channel, bytes);
    }
    void Flush() override { inner_->Flush(); }
    void Service(qd::ClientTransportHandler& handler) override {
        handler_ = &handler;
        inner_->Service(*this);
    }
    bool CanReach(const std::string& address) const override { return inner_->CanReach(address); }

    std::uint64_t sent = 0;
    std::uint64_t received = 0;

private:
    void OnTransportConnected() override { handler_->OnTransportConnected(); }
    void OnTransportReceived(qd::Channel channel, std::span<const std::uint8_t> bytes) override {
        received += bytes.size();
        handler_->OnTransportReceived(channel, bytes);
    }
    void OnTransportDisconnected(bool timedOut) override { handler_->OnTransportDisconnected(timedOut); }

    std::unique_ptr<qd::ClientTransport> inner_;
    qd::ClientTransportHandler* handler_ = nullptr;
};

qd::VirtualDisplay* Display(std::string& error) {
    static std::string reason;
    static const std::unique_ptr<qd::VirtualDisplay> display = qd::VirtualDisplay::Start(1280, 720, reason);
    error = reason;
    return display.get();
}

// A full room of eight on Canyon's eight pads, every game headless on the loopback world. The
// pilots hover in two rows, so the second row's fire control finds the first row's enemies in
// reach every frame and fires; no shot takes health, so only the battle's timer ends it.
struct FullRoom {
    // Longer than any benchmark here measures: a frame timed after the end would be of an empty
    // map, with no copies to smooth and no gun to aim.
    static constexpr float kBattleSeconds = 3600.0f;

    BattleNet net{{}, "Canyon"};
    CountingTransport* counted = nullptr;

    bool Start() {
        for (int i = 0; i < 8; ++i) {
            net.Add(i == 0 ? BattleNet::Wrap([this](std::unique_ptr<qd::ClientTransport> inner) {
                auto wrapped = std::make_unique<CountingTransport>(std::move(inner));
                counted = wrapped.get();
                return std::unique_ptr<qd::ClientTransport>(std::move(wrapped));
            })
                           : BattleNet::Wrap());
        }
        if (!qd::testing::StartBattle(net, kBattleSeconds)) return false;
        for (PlayerApp& p : net.players) {
            qd::testing::Fly(p, qd::testing::Pilot::Hover);
            for (qd::Weapon* gun : p.scene().Find("Ghost drones")->GetComponentsInChildren<qd::Weapon>(true))
                gun->damage = 0.0f;
            for (qd::Weapon* gun : p.game().Drone->GetComponentsInChildren<qd::Weapon>(true)) gun->damage = 0.0f;
        }
        net.Seconds(1);
        return true;
    }
    // The world and the seven others, then player 0's game frame.
    void Others() {
        net.world.clock.Advance(BattleNet::kFrame);
        net.world.network.Pump();
        for (auto& s : net.world.servers) s->Tick();
        for (std::size_t k = 1; k < net.players.size(); ++k) net.players[k].Frame(BattleNet::kFrame);
    }
};

// How many of the room's own drones fire this frame.
int Firing(FullRoom& room) {
    int firing = 0;
    for (PlayerApp& p : room.net.players)
        if (auto* own = qd::testing::OnlineDrone(p.game()); own && own->shooting->isShooting) ++firing;
    return firing;
}

// What player 0's frames had to do, taken between them: the copies on its map and the drones
// alive in its rosters (the fewest of any frame), and the guns of the room firing (on average).
struct BattleSeen {
    int frames = 0;
    int leastCopies = 1 << 30, leastLiving = 1 << 30;
    long long firing = 0;

    void Take(FullRoom& room) {
        PlayerApp& me = room.net.players[0];
        leastCopies =
            std::min(leastCopies, static_cast<int>(me.scene().Find("Ghost drones")->GetTransform().ChildCount()));
        leastLiving = std::min(leastLiving, static_cast<int>(me.flow().droneCounter->ActiveTeamBoth.size()));
        firing += Firing(room);
        ++frames;
    }
    void Report(benchmark::State& state) const {
        state.counters["least_copies"] = leastCopies;
        state.counters["least_living"] = leastLiving;
        state.counters["mean_firing"] = frames ? static_cast<double>(firing) / frames : 0.0;
        // Every frame measured must be of the battle: its seven copies there all along.
        if (leastCopies < 7) state.SkipWithError("the battle ended while it was measured");
    }
};

// One game frame of one player in a full room, drawing left out: seven streams read, eight
// drones' fire control, the copies smoothed and their displays turned, the physics, the write.
// Ten minutes of the battle, well inside its timer.
void BM_GameFrameInARoomOfEight(benchmark::State& state) {
    FullRoom room;
    if (!room.Start()) {
        state.SkipWithError("the room of eight never started its battle");
        return;
    }
    PlayerApp& me = room.net.players[0];
    BattleSeen seen;
    for (auto _ : state) {
        state.PauseTiming();
        seen.Take(room);
        room.Others();
        state.ResumeTiming();
        me.Frame(BattleNet::kFrame);
    }
    seen.Report(state);
}

// The bytes one client sends and receives per second of a full room's battle, every owner
// writing 15 times a second.
void BM_BytesOfOneClientInARoomOfEight(benchmark::State& state) {
    FullRoom room;
    if (!room.Start()) {
        state.SkipWithError("the room of eight never started its battle");
        return;
    }
    constexpr int kSeconds = 10;
    double sent = 0, received = 0;
    for (auto _ : state) {
        const std::uint64_t sent0 = room.counted->sent, received0 = room.counted->received;
        room.net.Seconds(kSeconds);
        sent = static_cast<double>(room.counted->sent - sent0) / kSeconds;
        received = static_cast<double>(room.counted->received - received0) / kSeconds;
    }
    state.counters["sent_bytes_per_s"] = sent;
    state.counters["received_bytes_per_s"] = received;
}

// The same player's game in a 1280 x 720 window on a private X server (Mesa in software), its
// frame split as the window runner measures it: the game's own work, and the drawing of the
// scene and the user interface.
void BM_WindowFrameInARoomOfEight(benchmark::State& state) {
    std::string error;
    if (!Display(error)) {
        state.SkipWithError(("no X server: " + error).c_str());
        return;
    }
    FullRoom room;
    if (!room.Start()) {
        state.SkipWithError("the room of eight never started its battle");
        return;
    }
    PlayerApp& me = room.net.players[0];
    qd::WindowConfig config;
    config.vsync = false;
    std::unique_ptr<qd::Window> window = qd::Window::Open(config, error);
    std::unique_ptr<qd::WindowRunner> runner;
    if (window) runner = std::make_unique<qd::WindowRunner>(*me.app, *window);
    if (!runner || !runner->Initialize(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    qd::RenderLook look;
    look.quality = static_cast<qd::RenderQuality>(state.range(0));
    runner->Renderer().SetLook(look);
    double game = 0.0, drawing = 0.0, scene = 0.0, total = 0.0;
    BattleSeen seen;
    for (auto _ : state) {
        state.PauseTiming();
        seen.Take(room);
        room.Others();
        state.ResumeTiming();
        runner->Step(BattleNet::kFrame);
        game += runner->LastFrame().game;
        drawing += runner->LastFrame().drawing;
        total += runner->LastFrame().total;
        scene += runner->Renderer().LastStats().cpuMilliseconds;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["game_ms"] = game / n;
    state.counters["drawing_ms"] = drawing / n;
    // The scene's drawing as the CPU spends it, the rasteriser's own work aside.
    state.counters["draw_cpu_ms"] = scene / n;
    state.counters["fps"] = total > 0.0 ? 1000.0 * n / total : 0.0;
    seen.Report(state);
}

}  // namespace

// At each quality level: 0 low, 1 medium, 2 high.
BENCHMARK(BM_WindowFrameInARoomOfEight)->Unit(benchmark::kMillisecond)->MinTime(3.0)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_GameFrameInARoomOfEight)->Unit(benchmark::kMicrosecond)->Iterations(60 * 600);
BENCHMARK(BM_BytesOfOneClientInARoomOfEight)->Unit(benchmark::kMillisecond)->Iterations(1);

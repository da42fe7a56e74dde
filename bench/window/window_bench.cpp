// Frame time of the game in a window, per map, at 1280 x 720 on a private X server with Mesa's
// software rasteriser, split into the game's own work and the drawing; and start-up time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/GameContent.h"
#include "content/menu/MapPictures.h"
#include "controls/ScriptedFingers.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/window/Window.h"
#include "platform/window/WindowRunner.h"
#include "support/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kContent = std::string(QD_SOURCE_DIR) + "/content";
constexpr float kFrame = 1.0f / 60.0f;

qd::VirtualDisplay* Display(std::string& error) {
    static std::string reason;
    static const std::unique_ptr<qd::VirtualDisplay> display = qd::VirtualDisplay::Start(1280, 720, reason);
    error = reason;
    return display.get();
}

// Everything a windowed game needs, opened in the order the game opens it.
struct WindowedGame {
    std::unique_ptr<qd::App> app = std::make_unique<qd::App>();
    std::unique_ptr<qd::Window> window;
    std::unique_ptr<qd::WindowRunner> runner;

    bool Open(const std::string& map, std::string& error) {
        qd::RegisterGame(*app, kContent);
        qd::WindowConfig config;
        config.vsync = false;
        window = qd::Window::Open(config, error);
        if (!window) return false;
        runner = std::make_unique<qd::WindowRunner>(*app, *window);
        if (!runner->Initialize(error)) return false;
        return app->LoadScene(map);
    }
};

// The game open on `scene` in a window of the private display; false (the benchmark skipped)
// when it cannot be.
bool OpenOrSkip(benchmark::State& state, WindowedGame& game, const std::string& scene) {
    std::string error;
    if (Display(error) && game.Open(scene, error)) return true;
    state.SkipWithError(error.c_str());
    return false;
}

void MapFrame(benchmark::State& state, const std::string& map, qd::RenderQuality quality) {
    WindowedGame game;
    if (!OpenOrSkip(state, game, map)) return;
    qd::RenderLook look;
    look.quality = quality;
    game.runner->Renderer().SetLook(look);
    // The drone in the air, drifting forward and turning, so the view keeps changing.
    qd::ScriptedFingers fingers;
    game.app->AddHook(qd::FramePhase::Events, [&](qd::Scene* scene) {
        if (scene) fingers.Hold(*scene, {0.25f, 0.0f, 0.35f, 0.2f});
    });
    for (int i = 0; i < 120; ++i) game.runner->Step(kFrame);

    double gameMs = 0, drawingMs = 0, interfaceMs = 0, totalMs = 0, worstMs = 0, sceneCpuMs = 0;
    for (auto _ : state) {
        game.runner->Step(kFrame);
        sceneCpuMs += game.runner->Renderer().LastStats().cpuMilliseconds;
        const auto& t = game.runner->LastFrame();
        gameMs += t.game;
        drawingMs += t.drawing;
        interfaceMs += t.interface;
        totalMs += t.total;
        worstMs = std::max(worstMs, t.total);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["game_ms"] = gameMs / n;
    state.counters["drawing_ms"] = drawingMs / n;
    state.counters["ui_ms"] = interfaceMs / n;
    // The scene's drawing as the CPU spends it, the rasteriser's own work aside.
    state.counters["draw_cpu_ms"] = sceneCpuMs / n;
    state.counters["frame_ms"] = totalMs / n;
    state.counters["worst_ms"] = worstMs;
    state.counters["fps"] = 1000.0 * n / totalMs;
    const auto& render = game.runner->Renderer().LastStats();
    state.counters["draw_calls"] = render.drawCalls;
    state.counters["triangles"] = render.triangles;
    state.counters["ui_vertices"] = game.runner->Ui().LastStats().vertices;
}

// From nothing to the first frame on screen inside one process: the window, drawing, the
// content and the scene.
void FirstFrameInProcess(benchmark::State& state) {
    std::string error;
    if (!Display(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        const auto start = Clock::now();
        WindowedGame game;
        if (!game.Open("Field", error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        game.runner->Step(kFrame);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(FirstFrameInProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The game binary's own measure, from the process's launch to its first frame on screen. Its
// profile is fresh every time, so the level is given: the first start's measure of the machine
// would otherwise run every time too.
void StartupOfTheBinary(benchmark::State& state) {
    std::string error;
    if (!Display(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const fs::path game = fs::canonical("/proc/self/exe").parent_path().parent_path() / "quadrift";
    const fs::path profile = fs::temp_directory_path() / ("quadrift-bench-" + std::to_string(::getpid()));
    double sum = 0;
    for (auto _ : state) {
        fs::remove_all(profile);
        const std::string command = game.string() + " --map Field --seconds 0.05 --quality low --verbose --profile " +
                                    profile.string() + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        double ms = -1;
        std::array<char, 512> line{};
        while (pipe && std::fgets(line.data(), line.size(), pipe)) {
            if (std::sscanf(line.data(), "[debug] start-up: %lf ms", &ms) == 1) continue;
        }
        if (pipe) pclose(pipe);
        if (ms < 0) {
            state.SkipWithError("the game printed no start-up time");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
        sum += ms;
    }
    fs::remove_all(profile);
    state.counters["startup_ms"] = sum / static_cast<double>(state.iterations());
}
BENCHMARK(StartupOfTheBinary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// What a map's picture for the menu costs on the first start: the map built into a scene of its
// own, drawn at the window's size, read back and shrunk (kept nowhere, so no file is written).
void MapPicture(benchmark::State& state, const std::string& map) {
    WindowedGame game;
    if (!OpenOrSkip(state, game, map)) return;
    qd::MapPictures& pictures = game.app->Keep<qd::MapPictures>(qd::kMapPicturesName);
    pictures.SetDraw([&game](qd::Scene& scene) { return game.runner->Picture(scene); });
    for (auto _ : state) {
        if (!pictures.Draw(*game.app, map)) {
            state.SkipWithError("no picture drawn");
            break;
        }
    }
    pictures.SetDraw(nullptr);
}

const bool kMapsRegistered = [] {
    qd::App probe;
    const std::pair<const char*, qd::RenderQuality> levels[] = {
        {"", qd::RenderQuality::Low}, {"/medium", qd::RenderQuality::Medium}, {"/high", qd::RenderQuality::High}};
    for (const std::string& map : qd::RegisterGame(probe, kContent)) {
        // MapFrame/<map> is the plain look, as it always was; the lit levels have their own names.
        for (const auto& [suffix, quality] : levels)
            benchmark::RegisterBenchmark(("MapFrame/" + map + suffix).c_str(), MapFrame, map, quality)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(3.0);
        benchmark::RegisterBenchmark(("MapPicture/" + map).c_str(), MapPicture, map)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
    }
    // The menu, and the VR variant on Field with its two eyes.
    for (const char* scene : {"Menu", "_Drone_VR"})
        benchmark::RegisterBenchmark((std::string("MapFrame/") + scene).c_str(), MapFrame, std::string(scene),
                                     qd::RenderQuality::Low)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(3.0);
    return true;
}();

}  // namespace

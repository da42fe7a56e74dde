#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "content/GameContent.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"
#include "scene/Game.h"
#include "support/OffscreenGlContext.h"

// Every allocation of the program is counted, so that the benchmark can show what a frame
// allocates.
namespace {
std::atomic<long long> allocations{0};
}  // namespace

// The replacements pair malloc with free themselves; the compiler cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

std::string ContentDir() { return std::string(QD_SOURCE_DIR) + "/content"; }

// One display, context and renderer for every benchmark of the program, and the map last asked
// for, a few frames after it was loaded.
struct MapRig {
    qd::OffscreenGlContext context;
    std::unique_ptr<qd::GlRenderer> renderer;
    std::unique_ptr<qd::App> app;
    std::string map;
    std::string error;
    bool ok = false;

    MapRig() {
        // The software rasteriser is allowed two threads, as on the smallest machine we aim at.
        setenv("LP_NUM_THREADS", "2", 0);
        if (!context.Create(kWidth, kHeight, error)) return;
        renderer = std::make_unique<qd::GlRenderer>();
        if (!renderer->Initialize(error)) return;
        ok = true;
    }
    ~MapRig() {
        app.reset();
        renderer.reset();
    }

    // A fresh game on `name`, so that every map starts alike whatever ran before it.
    qd::Scene& Open(const std::string& name) {
        if (map != name) {
            app = std::make_unique<qd::App>();
            qd::RegisterGame(*app, ContentDir());
            app->LoadScene(name);
            for (int i = 0; i < 30; ++i) app->RunFrame(1.0f / 60.0f);
            map = name;
        }
        return *app->GetActiveScene();
    }

    void UseCameraSet(int set) {
        app->GetPreferences().SetInt(qd::PrefKeys::Camera, set);
        if (qd::GameObject* canvas = app->GetActiveScene()->Find("Canvas"))
            if (auto* game = canvas->GetComponent<qd::Game>()) game->SetTrueCamera();
        app->RunFrame(1.0f / 60.0f);
    }

    static MapRig& Get() {
        static MapRig rig;
        return rig;
    }
};

// One drawn frame of a map, waited for with glFinish: what a frame costs the machine, CPU and
// rasteriser together. cpu_ms is the renderer's own CPU time inside Render.
void DrawMap(benchmark::State& state, const std::string& map, int cameraSet,
             qd::RenderQuality quality = qd::RenderQuality::Low) {
    MapRig& rig = MapRig::Get();
    if (!rig.ok) {
        state.SkipWithError(("no display: " + rig.error).c_str());
        return;
    }
    qd::Scene& scene = rig.Open(map);
    rig.UseCameraSet(cameraSet);
    qd::RenderLook look;
    look.quality = quality;
    rig.renderer->SetLook(look);
    double cpu = 0.0;
    long long allocated = 0;
    for (auto _ : state) {
        const long long before = allocations.load(std::memory_order_relaxed);
        rig.renderer->Render(scene, kWidth, kHeight);
        allocated += allocations.load(std::memory_order_relaxed) - before;
        rig.context.Finish();
        cpu += rig.renderer->LastStats().cpuMilliseconds;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu / n;
    state.counters["allocs"] = static_cast<double>(allocated) / n;
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["draws"] = rig.renderer->LastStats().drawCalls;
    state.counters["triangles"] = rig.renderer->LastStats().triangles;
}

void BM_FieldOnBoardCamera(benchmark::State& state) { DrawMap(state, "Field", 2); }
void BM_FieldChaseCamera(benchmark::State& state) { DrawMap(state, "Field", 1); }

// The game's whole frame at the window's size: simulation, drawing and the swap.
void BM_FieldFrameWithSimulation(benchmark::State& state) {
    MapRig& rig = MapRig::Get();
    if (!rig.ok) {
        state.SkipWithError(("no display: " + rig.error).c_str());
        return;
    }
    rig.Open("Field");
    rig.UseCameraSet(2);
    for (auto _ : state) {
        rig.app->RunFrame(1.0f / 60.0f);
        rig.renderer->Render(*rig.app->GetActiveScene(), kWidth, kHeight);
        rig.context.Present();
        rig.context.Finish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_FieldOnBoardCamera)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_FieldChaseCamera)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_FieldFrameWithSimulation)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Every map from the fixed, the chase and the on-board camera, named Map/<map>/<camera>, at the
// plain look; the chase and on-board cameras again at the lit levels, Map/<map>/<camera>/<level>.
const bool kEveryMap = [] {
    std::vector<std::string> names;
    {
        qd::App app;
        names = qd::RegisterGame(app, ContentDir());
    }
    const char* const cameras[] = {"fixed", "chase", "onboard"};
    for (const std::string& name : names) {
        for (int set = 0; set < 3; ++set) {
            benchmark::RegisterBenchmark(("BM_Map/" + name + "/" + cameras[set]).c_str(),
                                         [name, set](benchmark::State& state) { DrawMap(state, name, set); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(1.0);
            if (set == 0) continue;
            for (const auto& [level, quality] :
                 {std::pair{"medium", qd::RenderQuality::Medium}, std::pair{"high", qd::RenderQuality::High}})
                benchmark::RegisterBenchmark(
                    ("BM_Map/" + name + "/" + cameras[set] + "/" + level).c_str(),
                    [name, set, q = quality](benchmark::State& state) { DrawMap(state, name, set, q); })
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->MinTime(1.0);
        }
    }
    return true;
}();

}  // namespace

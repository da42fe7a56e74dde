#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "content/GameContent.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/render/gl/GlRenderer.h"
#include "support/OffscreenGlContext.h"
#include "platform/store/Preferences.h"
#include "scene/Game.h"
#include "settings/PrefKeys.h"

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

// The Field map a few frames after loading, with one display, context and renderer for every
// benchmark of the program.
struct FieldRig {
    qd::OffscreenGlContext context;
    std::unique_ptr<qd::GlRenderer> renderer;
    std::unique_ptr<qd::App> app;
    std::string error;
    bool ok = false;

    FieldRig() {
        // The software rasteriser is allowed two threads, as on the smallest machine we aim at.
        setenv("LP_NUM_THREADS", "2", 0);
        if (!context.Create(kWidth, kHeight, error)) return;
        renderer = std::make_unique<qd::GlRenderer>();
        if (!renderer->Initialize(error)) return;
        app = std::make_unique<qd::App>();
        qd::RegisterGame(*app, std::string(QD_SOURCE_DIR) + "/content");
        app->LoadScene("Field");
        for (int i = 0; i < 30; ++i) app->RunFrame(1.0f / 60.0f);
        ok = true;
    }
    ~FieldRig() {
        app.reset();
        renderer.reset();
    }

    void UseCameraSet(int set) {
        app->GetPreferences().SetInt(qd::PrefKeys::Camera, set);
        if (qd::GameObject* canvas = app->GetActiveScene()->Find("Canvas"))
            if (auto* game = canvas->GetComponent<qd::Game>()) game->SetTrueCamera();
        app->RunFrame(1.0f / 60.0f);
    }

    static FieldRig& Get() {
        static FieldRig rig;
        return rig;
    }
};

// One drawn frame of Field, waited for with glFinish: what a frame costs the machine, CPU and
// rasteriser together. cpu_ms is the renderer's own CPU time inside Render.
void DrawField(benchmark::State& state, int cameraSet) {
    FieldRig& rig = FieldRig::Get();
    if (!rig.ok) {
        state.SkipWithError(("no display: " + rig.error).c_str());
        return;
    }
    rig.UseCameraSet(cameraSet);
    qd::Scene& scene = *rig.app->GetActiveScene();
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

void BM_FieldOnBoardCamera(benchmark::State& state) { DrawField(state, 2); }
void BM_FieldChaseCamera(benchmark::State& state) { DrawField(state, 1); }

// The game's whole frame at the window's size: simulation, drawing and the swap.
void BM_FieldFrameWithSimulation(benchmark::State& state) {
    FieldRig& rig = FieldRig::Get();
    if (!rig.ok) {
        state.SkipWithError(("no display: " + rig.error).c_str());
        return;
    }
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

}  // namespace

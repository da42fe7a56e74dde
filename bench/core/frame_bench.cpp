#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>

#include "platform/core/App.h"
#include "platform/core/DecimalText.h"
#include "platform/core/Scene.h"

namespace {

class Spinner : public qd::Component {
public:
    void Update() override {
        angle += 90.0f * GetTime().DeltaTime();
        GetTransform().SetLocalEulerAngles({0.0f, angle, 0.0f});
    }
    float angle = 0.0f;
};

// Headless frames of the scene `build` makes, after a first one that starts everything.
void MeasureFrames(benchmark::State& state, qd::SceneBuilder build) {
    qd::App app;
    app.RegisterScene("bench", std::move(build));
    app.LoadScene("bench");
    app.RunFrame(1.0f / 60.0f);
    for (auto _ : state) app.RunFrame(1.0f / 60.0f);
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// One headless frame of a scene with 1,000 objects, each with one updating component.
void BM_HeadlessFrame1000Objects(benchmark::State& state) {
    MeasureFrames(state, [](qd::Scene& scene) {
        for (int i = 0; i < 1000; ++i) {
            qd::GameObject& o = scene.CreateObject("object " + std::to_string(i));
            o.GetTransform().SetPosition({static_cast<float>(i), 0.0f, 0.0f});
            o.AddComponent<Spinner>();
        }
    });
}
BENCHMARK(BM_HeadlessFrame1000Objects);

// What a screen element is to the frame loop: a component with no per-frame work.
class Element : public qd::Component {};
class StartsOnce : public qd::Component {
public:
    void Start() override { ++starts; }
    int starts = 0;
};
class Steps : public qd::Component {
public:
    void FixedUpdate() override { ++steps; }
    void LateUpdate() override { ++steps; }
    int steps = 0;
};

// The shape of a flying scene: some 800 components, nearly all of them screen elements without
// per-frame work, more than half of them on screens that are hidden and so never start, and a
// handful that update. The frame's cost should follow the handful, not the 800.
void BM_HeadlessFrameOfAScreenHeavyScene(benchmark::State& state) {
    MeasureFrames(state, [](qd::Scene& scene) {
        qd::GameObject& canvas = scene.CreateObject("Canvas");
        for (int screen = 0; screen < 8; ++screen) {
            qd::GameObject& root = scene.CreateObject("Screen " + std::to_string(screen), &canvas.GetTransform());
            for (int i = 0; i < 45; ++i) {
                qd::GameObject& o = scene.CreateObject("Element " + std::to_string(i), &root.GetTransform());
                o.AddComponent<Element>();
                o.AddComponent<StartsOnce>();
            }
            // Only the first two screens show.
            if (screen >= 2) root.SetActive(false);
        }
        for (int i = 0; i < 6; ++i) {
            qd::GameObject& o = scene.CreateObject("Mover " + std::to_string(i));
            o.AddComponent<Spinner>();
            o.AddComponent<Steps>();
        }
    });
}
BENCHMARK(BM_HeadlessFrameOfAScreenHeavyScene);

class Controller : public qd::Component {};

// What the instruments and the telemetry do every frame: find "Canvas" among 350 objects and
// ask it for its controller behind two other components.
void BM_FindAndGetComponent(benchmark::State& state) {
    qd::App app;
    app.RegisterScene("bench", [](qd::Scene& scene) {
        for (int i = 0; i < 349; ++i) scene.CreateObject("Element " + std::to_string(i)).AddComponent<Element>();
        qd::GameObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<Element>();
        canvas.AddComponent<StartsOnce>();
        canvas.AddComponent<Controller>();
    });
    app.LoadScene("bench");
    qd::Scene& scene = *app.GetActiveScene();
    for (auto _ : state) {
        qd::GameObject* canvas = scene.Find("Canvas");
        benchmark::DoNotOptimize(canvas ? canvas->GetComponent<Controller>() : nullptr);
    }
}
BENCHMARK(BM_FindAndGetComponent);

// A telemetry row's numbers: eleven of them with three or four decimals, by printf and by
// DecimalText, which writes the same characters.
constexpr double kRow[] = {123.4667, -33.10152, 47.03721, -117.43393, 1.09051, -12.14803,
                           3.52512,  359.672,   19.161,   0.84,       7.8125};

void BM_RowNumbersByPrintf(benchmark::State& state) {
    for (auto _ : state) {
        char buffer[320];
        int n = 0;
        for (int i = 0; i < 11; ++i)
            n += std::snprintf(buffer + n, sizeof buffer - static_cast<std::size_t>(n), "%.*f,",
                               i >= 7 && i < 10 ? 3 : 4, kRow[i]);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(BM_RowNumbersByPrintf);

void BM_RowNumbersByDecimalText(benchmark::State& state) {
    std::string row;
    for (auto _ : state) {
        row.clear();
        for (int i = 0; i < 11; ++i) {
            qd::DecimalText::Append(row, kRow[i], i >= 7 && i < 10 ? 3 : 4);
            row += ',';
        }
        benchmark::DoNotOptimize(row.data());
    }
}
BENCHMARK(BM_RowNumbersByDecimalText);

}  // namespace

#include <benchmark/benchmark.h>

#include "platform/core/App.h"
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

// One headless frame of a scene with 1,000 objects, each with one updating component.
void BM_HeadlessFrame1000Objects(benchmark::State& state) {
    qd::App app;
    app.RegisterScene("bench", [](qd::Scene& scene) {
        for (int i = 0; i < 1000; ++i) {
            qd::GameObject& o = scene.CreateObject("object " + std::to_string(i));
            o.GetTransform().SetPosition({static_cast<float>(i), 0.0f, 0.0f});
            o.AddComponent<Spinner>();
        }
    });
    app.LoadScene("bench");
    app.RunFrame(1.0f / 60.0f);
    for (auto _ : state) app.RunFrame(1.0f / 60.0f);
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessFrame1000Objects);

}  // namespace

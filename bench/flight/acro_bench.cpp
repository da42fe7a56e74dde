#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "content/GameContent.h"
#include "controls/ScriptedFingers.h"
#include "flight/AcroStickFeed.h"
#include "flight/DroneChoice.h"
#include "flight/DroneMovementAcro.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/store/Preferences.h"
#include "scene/Game.h"

namespace {

// Field with the acro drone, a few frames in: armed on its pad.
qd::GameObject& AcroOnField(qd::App& app) {
    qd::RegisterGame(app, std::string(QD_SOURCE_DIR) + "/content");
    qd::DroneChoice::Store(app.GetPreferences(), qd::DroneChoice::Acro);
    app.LoadScene("Field");
    for (int i = 0; i < 5; ++i) app.RunFrame(1.0f / 60.0f);
    return *app.GetActiveScene()->Find("Canvas")->GetComponent<qd::Game>()->Drone;
}

// The whole game loop at 60 frames and 50 physics steps per game second, the acro drone flown
// through the touch sticks: every 6 s a climb, a roll right round at full stick and a hover.
void BM_AcroFlightOnField(benchmark::State& state) {
    qd::App app;
    qd::GameObject& drone = AcroOnField(app);
    const auto& model = *drone.GetComponent<qd::DroneMovementAcro>();
    qd::ScriptedFingers fingers;
    long long frames = 0;
    long long grounded = 0;  // frames spent crashed: the flight should not end in the grass
    for (auto _ : state) {
        const double phase = std::fmod(app.GetTime().TimeSinceStart(), 6.0);
        const qd::Vector4 sticks = phase < 1.0   ? qd::Vector4{0, 0, 0.7f, 0}
                                   : phase < 1.5 ? qd::Vector4{0, 1.0f, 0.5f, 0}
                                                 : qd::Vector4{0, 0, 0.45f, 0.1f};
        fingers.Hold(*app.GetActiveScene(), sticks);
        app.RunFrame(1.0f / 60.0f);
        ++frames;
        if (!model.IsEnabled()) ++grounded;
    }
    state.counters["game_seconds_per_second"] =
        benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
    state.counters["crashed_share"] = static_cast<double>(grounded) / static_cast<double>(frames);
}
BENCHMARK(BM_AcroFlightOnField)->Unit(benchmark::kMicrosecond);

// What the acro drone adds to a frame of its own: one physics step of the model (thrust at four
// propellers, rates, axes read back) and its per-frame work (centre of mass, drag curve, sounds),
// with the stick feed, without the physics world's step.
void BM_AcroModelStepAndFrame(benchmark::State& state) {
    qd::App app;
    qd::GameObject& drone = AcroOnField(app);
    auto& model = *drone.GetComponent<qd::DroneMovementAcro>();
    auto& feed = *drone.GetComponent<qd::AcroStickFeed>();
    for (auto _ : state) {
        feed.Update();
        model.FixedUpdate();
        model.Update();
        benchmark::DoNotOptimize(model.TotalThrust());
    }
}
BENCHMARK(BM_AcroModelStepAndFrame);

}  // namespace

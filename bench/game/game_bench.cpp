#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "content/GameContent.h"
#include "content/runner/InputScript.h"
#include "content/runner/Telemetry.h"
#include "controls/ScriptedFingers.h"
#include "flight/DroneController.h"
#include "platform/core/App.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Scene.h"
#include "platform/input/HeadlessInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/RaceCourseGhost.h"
#include "scene/Game.h"

namespace {

qd::DroneController& Drone(qd::App& app) {
    qd::Game& game = *app.GetActiveScene()->Find("Canvas")->GetComponent<qd::Game>();
    return *game.Drone->GetComponent<qd::DroneController>();
}

// A scripted flight on Field, the whole game loop at 60 frames and 50 physics steps per game
// second: climb, then fly forward and turn, through the touch sticks.
void BM_HeadlessFlightOnField(benchmark::State& state) {
    qd::App app;
    qd::RegisterGame(app, std::string(QD_SOURCE_DIR) + "/content");
    app.LoadScene("Field");
    qd::ScriptedFingers fingers;
    app.RunFrame(1.0f / 60.0f);
    long long frames = 0;
    for (auto _ : state) {
        const double t = app.GetTime().TimeSinceStart();
        const double phase = std::fmod(t, 20.0);
        const qd::Vector4 sticks = phase < 3.0 ? qd::Vector4{0, 0, 0.6f, 0} : qd::Vector4{0.4f, 0.0f, 0.05f, 0.3f};
        fingers.Hold(*app.GetActiveScene(), sticks);
        app.RunFrame(1.0f / 60.0f);
        ++frames;
    }
    state.counters["game_seconds_per_second"] =
        benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
    state.counters["drone_enabled"] = Drone(app).IsEnabled() ? 1 : 0;
}
BENCHMARK(BM_HeadlessFlightOnField)->Unit(benchmark::kMicrosecond);

// The scripted run of the command line, `--headless --input bench/game/field_flight.csv` with or
// without `--telemetry /dev/null`: the script's fingers before each frame, a telemetry row after.
class ScriptedRun {
public:
    explicit ScriptedRun(bool telemetry)
        : script_(qd::InputScript::Load(std::string(QD_SOURCE_DIR) + "/bench/game/field_flight.csv")) {
        qd::RegisterGame(app_, std::string(QD_SOURCE_DIR) + "/content");
        if (telemetry) telemetry_.emplace("/dev/null");
        app_.AddHook(qd::FramePhase::Events, [this](qd::Scene* scene) {
            if (!scene) return;
            // The script is 600 s long; a longer benchmark flies it again from the start.
            if (const qd::InputScript::Row* row = script_.At(std::fmod(app_.GetTime().TimeSinceStart(), 600.0)))
                fingers_.Hold(*scene, row->sticks);
        });
        app_.AddHook(qd::FramePhase::Finish, [this](qd::Scene* scene) {
            if (scene && telemetry_) telemetry_->Record(*scene);
        });
        app_.LoadScene("Field");
    }
    qd::App& GetApp() { return app_; }

private:
    qd::App app_;
    qd::InputScript script_;
    std::optional<qd::Telemetry> telemetry_;
    qd::ScriptedFingers fingers_;
};

constexpr float kFrame = 1.0f / 60.0f;

// One frame of the scripted run, the scene already loaded: the figure a bot or a battle pays per
// drone and frame.
void BM_ScriptedFrameOnField(benchmark::State& state) {
    ScriptedRun run(state.range(0) != 0);
    long long frames = 0;
    for (auto _ : state) {
        run.GetApp().RunFrame(kFrame);
        ++frames;
    }
    state.counters["times_real_time"] =
        benchmark::Counter(static_cast<double>(frames) * kFrame, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScriptedFrameOnField)->ArgName("telemetry")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The whole 600 s run as the command line makes it, loading the maps and the scene included.
void BM_ScriptedRunOf600sOnField(benchmark::State& state) {
    for (auto _ : state) {
        ScriptedRun run(state.range(0) != 0);
        qd::RunHeadless(run.GetApp(), 600.0, 60.0);
    }
    state.counters["times_real_time"] =
        benchmark::Counter(600.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScriptedRunOf600sOnField)
    ->ArgName("telemetry")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The flight model's step and the physics step of Field, 20 m above anything, beside the
// physics step alone there with gravity off: the least a step of one body in free air costs.
// The step of a real flight, near the ground and the obstacles, is BM_PhysicsStepOfTheScriptedRun.
void FlightStep(benchmark::State& state, bool withFlightModel) {
    qd::App app;
    qd::RegisterGame(app, std::string(QD_SOURCE_DIR) + "/content");
    app.LoadScene("Field");
    for (int i = 0; i < 5; ++i) app.RunFrame(1.0f / 60.0f);
    qd::Scene& scene = *app.GetActiveScene();
    qd::DroneController& dc = Drone(app);
    qd::Game& game = *scene.Find("Canvas")->GetComponent<qd::Game>();
    game.permissionToFly = true;
    dc.Vertical_IK = 0.0f;
    dc.Vertical_WS = 0.3f;
    dc.Horizontal_JL = 0.2f;
    qd::Rigidbody& body = *dc.ourDrone;
    body.GetTransform().SetPosition(body.GetTransform().GetPosition() + qd::Vector3{0, 20, 0});
    // The bare step moves the same body through the same world at flying speed, without a pilot.
    if (!withFlightModel) body.SetUseGravity(false);
    for (auto _ : state) {
        if (withFlightModel) {
            dc.FixedUpdate();
        } else {
            body.SetVelocity({6.0f, 0.0f, 8.0f});
        }
        scene.GetPhysics().Step(0.02f);
        scene.GetPhysics().DispatchNotifications();
        // Keep both drones in the air, far from anything, whatever they do.
        if (body.GetTransform().GetPosition().y < 5.0f || body.GetTransform().GetPosition().y > 200.0f) {
            body.GetTransform().SetPosition({0, 30, 0});
            body.SetVelocity({});
        }
    }
    state.counters["steps_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FlightModelAndPhysicsStepHighAboveField(benchmark::State& state) { FlightStep(state, true); }
void BM_PhysicsStepHighAboveFieldWithoutGravity(benchmark::State& state) { FlightStep(state, false); }
BENCHMARK(BM_FlightModelAndPhysicsStepHighAboveField);
BENCHMARK(BM_PhysicsStepHighAboveFieldWithoutGravity);

// Marks where the scene's fixed step hands over to the physics: the scene runs its components'
// fixed steps in the order they joined it, so one that joins after the map is loaded runs last,
// right before the world steps.
class PhysicsStepStart final : public qd::Component {
public:
    void FixedUpdate() override {
        at = std::chrono::steady_clock::now();
        ++steps;
    }
    std::chrono::steady_clock::time_point at;
    long long steps = 0;
};

// The physics step (and the notifications it delivers) inside the scripted run itself: gravity
// on, the drone flown by its flight model among Field's obstacles, off the pad, up to some 75 m
// and back down to skim the ground. Only the step is timed, from the last component's fixed step to the end of the frame's fixed steps; a
// frame holds at most one step at 60 frames and 50 steps a second. One pass of the 600 s script.
void BM_PhysicsStepOfTheScriptedRun(benchmark::State& state) {
    ScriptedRun run(false);
    qd::App& app = run.GetApp();
    app.RunFrame(kFrame);
    auto& start = app.GetActiveScene()->CreateObject("Physics step start").AddComponent<PhysicsStepStart>();
    std::chrono::steady_clock::time_point end;
    app.AddHook(qd::FramePhase::FixedSteps, [&end](qd::Scene*) { end = std::chrono::steady_clock::now(); });
    qd::Rigidbody& body = *Drone(app).ourDrone;
    double height = 0.0, low = 0.0;
    for (auto _ : state) {
        const long long before = start.steps;
        while (start.steps == before) app.RunFrame(kFrame);
        state.SetIterationTime(std::chrono::duration<double>(end - start.at).count());
        qd::RaycastHit ground;
        const qd::Vector3 p = body.GetPosition();
        if (app.GetActiveScene()->GetPhysics().Raycast(p, {0, -1, 0}, ground, 500.0f)) {
            height += ground.distance;
            low += ground.distance < 2.0f ? 1.0 : 0.0;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["steps_per_second"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["mean_height_m"] = height / n;
    state.counters["share_below_2m"] = low / n;
    state.counters["drone_enabled"] = Drone(app).IsEnabled() ? 1 : 0;
}
BENCHMARK(BM_PhysicsStepOfTheScriptedRun)->UseManualTime()->Iterations(29900);

// The flight model's step of a drone resting on its pad with the throttle down and the pitch
// stick held: the step that looks for the ground under it every time.
void BM_FlightModelStepResting(benchmark::State& state) {
    qd::App app;
    qd::RegisterGame(app, std::string(QD_SOURCE_DIR) + "/content");
    app.LoadScene("Field");
    for (int i = 0; i < 120; ++i) app.RunFrame(1.0f / 60.0f);
    qd::Game& game = *app.GetActiveScene()->Find("Canvas")->GetComponent<qd::Game>();
    qd::DroneController& dc = Drone(app);
    game.permissionToFly = true;
    dc.Vertical_IK = -1.0f;
    dc.Vertical_WS = 1.0f;
    for (auto _ : state) dc.FixedUpdate();
    state.counters["resting"] = dc.RestingOnGround() ? 1 : 0;
}
BENCHMARK(BM_FlightModelStepResting);

// A whole frame of the game with both sticks flown by held keys.
void BM_FrameFlownByKeys(benchmark::State& state) {
    qd::App app;
    auto input = std::make_unique<qd::HeadlessInput>();
    qd::HeadlessInput& keys = *input;
    app.SetInput(std::move(input));
    qd::RegisterGame(app, std::string(QD_SOURCE_DIR) + "/content");
    app.LoadScene("Field");
    app.RunFrame(1.0f / 60.0f);
    keys.SetKey("w", true);
    keys.SetKey("up", true);
    keys.SetKey("d", true);
    for (auto _ : state) app.RunFrame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameFlownByKeys)->Unit(benchmark::kMicrosecond);

// Storing and reading the ghost of a one-minute lap (600 poses), as a new best lap does.
void BM_GhostOfAOneMinuteLap(benchmark::State& state) {
    qd::RaceCourseGhost ghost;
    ghost.lapSeconds = 60.0;
    ghost.splits.assign(8, 7.5);
    for (int i = 0; i <= 600; ++i) {
        const float t = static_cast<float>(i) * 0.1f;
        ghost.samples.push_back(
            {t, {{std::sin(t) * 50.0f, 3.0f, std::cos(t) * 50.0f}, qd::Quaternion::Euler(0, t * 6.0f, 0)}});
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = ghost.Serialize();
        bytes = text.size();
        benchmark::DoNotOptimize(qd::RaceCourseGhost::Parse(text));
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GhostOfAOneMinuteLap)->Unit(benchmark::kMicrosecond);

}  // namespace

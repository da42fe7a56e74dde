#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "content/GameContent.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayRecorder.h"
#include "replay/ReplayShelf.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Field with seven other drones in sight, as a battle of eight looks to one of its players.
void SeeSevenOthers(qd::Scene& scene) {
    qd::GameObject* holder = scene.Find("Ghost drones");
    for (int i = 0; i < 7; ++i) {
        qd::GameObject& other = scene.CreateObject("Pilot " + std::to_string(i), &holder->GetTransform());
        other.SetTag("Ghost drone");
        other.GetTransform().SetPosition({static_cast<float>(i) * 3.0f, 5.0f, 0.0f});
    }
}

// What recording adds to a frame: the sticks, the drone, the others at 15 a second, the events.
void BM_RecordFrame(benchmark::State& state) {
    qd::App app;
    qd::RegisterGame(app, std::string(QD_SOURCE_DIR) + "/content");
    app.LoadScene("Field");
    app.RunFrame(kFrame);
    SeeSevenOthers(*app.GetActiveScene());
    auto* recorder = app.GetActiveScene()->FindComponent<qd::ReplayRecorder>();
    for (auto _ : state) recorder->LateUpdate();
    state.counters["bytes_per_minute"] = static_cast<double>(qd::ReplayFile::Encode(recorder->Recording()).size()) /
                                         recorder->Recording().Seconds() * 60.0;
}
// A fixed count of frames, under an hour of flight: past the recorder's six hours a frame costs
// nothing, and would tell nothing.
BENCHMARK(BM_RecordFrame)->Iterations(200000);

// A minute of a battle of eight as one player saw it.
std::shared_ptr<qd::Replay> BattleMinute() {
    auto r = std::make_shared<qd::Replay>();
    r->map = "Field";
    r->drones = {"1", "2", "3", "4", "5", "6", "7"};
    for (int i = 1; i <= 3600; ++i) {
        qd::ReplayFrame f;
        f.timeUs = i * 16667LL;
        const float t = static_cast<float>(i) / 60.0f;
        f.pose = qd::ReplayPose::Of({t * 5.0f, 10.0f + t, -t * 3.0f}, qd::Quaternion::Euler(t, t * 20.0f, 0.0f));
        r->frames.push_back(f);
        if (i % 4 == 0)
            for (std::uint16_t d = 0; d < 7; ++d)
                r->samples.push_back({f.timeUs, d, qd::ReplayPose::Of({t + d, 5.0f, t * 2.0f}, {})});
    }
    r->lengthUs = r->frames.back().timeUs;
    return r;
}

void BM_WriteBattleMinute(benchmark::State& state) {
    const auto minute = BattleMinute();
    std::size_t size = 0;
    for (auto _ : state) size = qd::ReplayFile::Encode(*minute).size();
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_WriteBattleMinute)->Unit(benchmark::kMillisecond);

void BM_ReadBattleMinute(benchmark::State& state) {
    const auto bytes = qd::ReplayFile::Encode(*BattleMinute());
    for (auto _ : state) benchmark::DoNotOptimize(qd::ReplayFile::Decode(bytes));
}
BENCHMARK(BM_ReadBattleMinute)->Unit(benchmark::kMillisecond);

// A frame of the replay's own: the player's drone and seven others put in place.
void BM_PlayFrame(benchmark::State& state) {
    qd::App app;
    qd::RegisterGame(app, std::string(QD_SOURCE_DIR) + "/content");
    qd::ReplayShelf::Of(app).playing = BattleMinute();
    app.LoadScene("Field");
    app.RunFrame(kFrame);
    auto* player = app.GetActiveScene()->FindComponent<qd::ReplayPlayer>();
    double at = 0.0;
    for (auto _ : state) {
        at = at > 59.0 ? 0.0 : at + kFrame;
        player->Seek(at);
    }
}
BENCHMARK(BM_PlayFrame);

}  // namespace

#include "platform/services/RaceCourse.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/services/RaceGate.h"
#include "platform/ui/Text.h"

namespace qd {

namespace {

constexpr std::string_view kLapTimer = "TrackLapTime";
constexpr std::string_view kGhostTag = "Ghost drone";

// The player's own drone: remote copies carry no body and sit under a ghost-tagged root.
bool IsRacer(const Collider& other) {
    if (!other.GetAttachedRigidbody()) return false;
    for (const Transform* t = &other.GetTransform(); t; t = t->GetParent())
        if (t->GetGameObject().CompareTag(kGhostTag)) return false;
    return true;
}

}  // namespace

void RaceCourse::Awake() { RestartAtFirstGate(); }

void RaceCourse::Start() {
    // A course built piece by piece woke up before its gates existed.
    if (gates_.empty()) RestartAtFirstGate();
}

void RaceCourse::CollectGates() {
    gates_.clear();
    for (Transform* child : GetTransform().Children())
        if (RaceGate* gate = child->GetGameObject().GetComponent<RaceGate>()) gates_.emplace_back(gate);
}

void RaceCourse::RestartAtFirstGate() {
    StopSequence(kLapTimer);
    CollectGates();
    nextGate_ = 0;
    lapRunning_ = false;
    lapEndedAt_ = -1.0;
    for (auto& gate : gates_)
        if (gate) gate->SetLit(false);
    if (!gates_.empty() && gates_[0]) gates_[0]->SetLit(true);
}

void RaceCourse::GateEntered(RaceGate& gate, Collider& other) {
    if (gates_.empty() || nextGate_ >= GateCount() || gates_[nextGate_].Get() != &gate) return;
    if (!IsRacer(other)) return;
    const double now = Now();
    if (nextGate_ == 0) {
        if (lapRunning_) {
            const double lap = now - lapStart_;
            lastLap_ = lap;
            bestLap_ = bestLap_ ? std::min(*bestLap_, lap) : lap;
            ++lapCount_;
            lapEndedAt_ = now;
        }
        lapRunning_ = true;
        lapStart_ = now;
        if (GetScene().GetSequences().Running(*this, kLapTimer) == 0) StartSequence(TrackLapTime(), kLapTimer);
    }
    gate.SetLit(false);
    nextGate_ = (nextGate_ + 1) % GateCount();
    if (RaceGate* next = gates_[nextGate_].Get()) next->SetLit(true);
    ShowLapTime();
}

double RaceCourse::Now() const {
    // Gates are passed inside physics steps; the physics clock times a lap to the step rather
    // than to the frame that happens to hold it.
    const Time& time = GetTime();
    return time.InFixedStep() ? time.FixedTime() : time.TimeSinceStart();
}

double RaceCourse::CurrentLapTime() const { return lapRunning_ ? std::max(0.0, Now() - lapStart_) : 0.0; }

Sequence RaceCourse::TrackLapTime() {
    while (true) {
        ShowLapTime();
        co_await WaitForNextFrame{};
    }
}

void RaceCourse::ShowLapTime() {
    Text* label = raceTime.Get();
    if (!label || !lapRunning_) return;
    const bool holding = lapEndedAt_ >= 0.0 && lastLap_ && Now() - lapEndedAt_ < lapTimeHold;
    std::string text;
    if (holding) {
        text = "Lap " + std::to_string(lapCount_) + "  " + FormatTime(*lastLap_);
    } else {
        text = "Lap " + std::to_string(lapCount_ + 1) + "  " + FormatTime(CurrentLapTime());
    }
    if (bestLap_) text += "  Best " + FormatTime(*bestLap_);
    label->SetText(std::move(text));
}

std::string RaceCourse::FormatTime(double seconds) {
    const long long hundredths = std::max(0LL, std::llround(seconds * 100.0));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld.%02lld", hundredths / 6000, (hundredths / 100) % 60,
                  hundredths % 100);
    return buffer;
}

}  // namespace qd

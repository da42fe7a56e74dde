/*
 * Times laps round a ring of gates, keeps the results in the preferences and records the best lap
 * as a ghost. GateEntered drives the lap: the first gate ends one lap and starts the next, later
 * gates add splits, and the light moves on. Meanwhile FixedUpdate samples the racer's pose into
 * recording_, which LapFinished turns into the stored ghost if the lap beat the old one, and a
 * sequence refreshes the labels. Splits and poses are measured from lapStart_. Records are loaded
 * once, in Awake, and survive RestartAtFirstGate.
 */
#include "platform/services/RaceCourse.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/RaceGate.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Text.h"

namespace qd {

namespace {

constexpr std::string_view kLapTimer = "TrackLapTime";
constexpr std::string_view kGhostTag = "Ghost drone";
// Half an hour of poses at ten a second; a lap that takes longer keeps its first half hour.
constexpr std::size_t kMostGhostSamples = 18000;

// The player's own drone: remote copies carry no body and sit under a ghost-tagged root.
bool IsRacer(const Collider& other) {
    // GateEntered dereferences the attached body after this check, so it must stay a condition
    // here.
    if (!other.GetAttachedRigidbody()) return false;
    for (const Transform* t = &other.GetTransform(); t; t = t->GetParent())
        if (t->GetGameObject().CompareTag(kGhostTag)) return false;
    return true;
}

}  // namespace

void RaceCourse::Awake() {
    LoadRecords();
    RestartAtFirstGate();
}

// Scene and object names make the key, so renaming either leaves the stored records behind under
// the old name.
std::string RaceCourse::LeaderboardKey(std::string_view scene, std::string_view course) {
    return "RaceLeaderboard/" + std::string(scene) + "/" + std::string(course);
}

std::string RaceCourse::GhostKey(std::string_view scene, std::string_view course) {
    return "RaceGhost/" + std::string(scene) + "/" + std::string(course);
}

std::string RaceCourse::RivalGhostKey(std::string_view scene, std::string_view course) {
    return "RaceRivalGhost/" + std::string(scene) + "/" + std::string(course);
}

std::string RaceCourse::RivalPilotKey(std::string_view scene, std::string_view course) {
    return "RaceRivalPilot/" + std::string(scene) + "/" + std::string(course);
}

RaceCourseLeaderboard RaceCourse::StoredLeaderboard(const Preferences& prefs, std::string_view scene,
                                                    std::string_view course) {
    return RaceCourseLeaderboard::Parse(prefs.GetString(LeaderboardKey(scene, course)));
}

void RaceCourse::LoadRecords() {
    if (recordsLoaded_) return;
    recordsLoaded_ = true;
    const Preferences& prefs = GetApp().GetPreferences();
    const std::string& scene = GetScene().GetName();
    const std::string& course = GetGameObject().GetName();
    std::size_t skipped = 0;
    leaderboard_ = RaceCourseLeaderboard::Parse(prefs.GetString(LeaderboardKey(scene, course)), &skipped);
    if (skipped > 0) {
        GetApp().GetLog().Warning(course + ": " + std::to_string(skipped) +
                                  " stored best laps could not be read and are left out; the others are kept");
    }
    if (!leaderboard_.Empty()) bestLap_ = leaderboard_.Entries().front().lapSeconds;
    if (const std::string& rivalText = prefs.GetString(RivalGhostKey(scene, course)); !rivalText.empty()) {
        rival_ = RaceCourseGhost::Parse(rivalText);
        if (rival_) {
            rivalPilot_ = prefs.GetString(RivalPilotKey(scene, course));
        } else {
            GetApp().GetLog().Warning(course + ": the shared lap taken in could not be read; racing the best lap");
        }
    }
    const std::string& ghostText = prefs.GetString(GhostKey(scene, course));
    if (ghostText.empty()) return;
    ghost_ = RaceCourseGhost::Parse(ghostText);
    if (!ghost_) {
        // Kept as it is until a best lap replaces it.
        GetApp().GetLog().Warning(course +
                                  ": the stored best lap's ghost could not be read; the next best lap replaces it");
    } else if (!bestLap_ || ghost_->lapSeconds < *bestLap_) {
        // The ghost can be faster than the leaderboard's front entry: with 41.20 there and 40.90
        // here, the best lap becomes 40.90.
        bestLap_ = ghost_->lapSeconds;
    }
}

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
    racer_ = nullptr;
    recording_ = {};
    lastSplit_.reset();
    if (Text* label = splitText.Get()) label->SetText("");
    ShowGateCounter();
    ShowLapList();
}

void RaceCourse::GateEntered(RaceGate& gate, Collider& other) {
    // Gates other than the lit one are ignored, and an empty course leaves here, before the modulo
    // below could divide by zero.
    if (gates_.empty() || nextGate_ >= GateCount() || gates_[nextGate_].Get() != &gate) return;
    if (!IsRacer(other)) return;
    const double now = Now();
    if (nextGate_ == 0) {
        // Has to run before lapStart_, racer_ and recording_ are overwritten, as it needs the old
        // lap's values. Both laps share one moment: started at 10.0 and closed at 51.2, a lap
        // counts 41.2 s and the next begins at 51.2.
        if (lapRunning_) LapFinished(now - lapStart_);
        lapRunning_ = true;
        lapStart_ = now;
        racer_ = other.GetAttachedRigidbody()->GetGameObject();
        recording_ = {};
        recording_.samples.reserve(1024);
        const Transform& t = racer_->GetTransform();
        // Exactly 0.0, as LapFile::Read accepts no other time for the first pose.
        recording_.samples.push_back({0.0, {t.GetPosition(), t.GetRotation()}});
        stepsSinceSample_ = 0;
        // The sequence runs on from lap to lap, so a second one must not be started on top of it.
        if (GetScene().GetSequences().Running(*this, kLapTimer) == 0) StartSequence(TrackLapTime(), kLapTimer);
    } else if (lapRunning_) {
        GatePassed(nextGate_, now);
    }
    // Dark before light: on a course with a single gate the next gate is this same one, and the
    // other order would leave it dark.
    gate.SetLit(false);
    nextGate_ = (nextGate_ + 1) % GateCount();
    if (RaceGate* next = gates_[nextGate_].Get()) next->SetLit(true);
    ShowGateCounter();
    ShowLapTime();
}

void RaceCourse::GatePassed(int gate, double now) {
    const double split = now - lapStart_;
    recording_.splits.push_back(split);
    // Gate 0 never comes here, so gate 1 owns splits[0]. Passing gate 3 at 12.40 s against a raced
    // 12.82 reads splits[2] and gives -0.42.
    const auto index = static_cast<std::size_t>(gate - 1);
    if (const RaceCourseGhost* raced = RacedGhost(); raced && index < raced->splits.size()) {
        lastSplit_ = split - raced->splits[index];
        splitShownAt_ = now;
    }
}

void RaceCourse::LapFinished(double lap) {
    const double now = lapStart_ + lap;
    lastLap_ = lap;
    ++lapCount_;
    lapEndedAt_ = now;
    lapTimes_.push_back(lap);
    ShowLapList();
    // Compared before ghost_ is replaced below; with no rival, a new best lap would otherwise be
    // measured against itself and show +0.00.
    if (const RaceCourseGhost* raced = RacedGhost()) {
        lastSplit_ = lap - raced->lapSeconds;
        splitShownAt_ = now;
    }
    bestLap_ = bestLap_ ? std::min(*bestLap_, lap) : lap;

    Preferences& prefs = GetApp().GetPreferences();
    const std::string& scene = GetScene().GetName();
    const std::string& course = GetGameObject().GetName();
    const GameObject* racer = racer_.Get();
    const std::string& drone = droneName.empty() && racer ? racer->GetName() : droneName;
    if (leaderboard_.Add({lap, today ? today() : LocalDate(), drone}) >= 0)
        prefs.SetString(LeaderboardKey(scene, course), leaderboard_.Serialize());
    // Tested against the ghost and not bestLap_, which already includes this lap and could not be
    // beaten by it. Without a readable ghost, the next finished lap becomes one.
    if (!ghost_ || lap < ghost_->lapSeconds) {
        recording_.lapSeconds = lap;
        // Coming back through gate 0 closes the splits, so eight gates give eight: seven from
        // GatePassed and this one. LapFile::Read requires the last split and the last pose to
        // match the lap time.
        recording_.splits.push_back(lap);
        if (racer) {
            const Transform& t = racer->GetTransform();
            recording_.samples.push_back({lap, {t.GetPosition(), t.GetRotation()}});
        }
        ghost_ = std::move(recording_);
        prefs.SetString(GhostKey(scene, course), ghost_->Serialize());
    }
    recording_ = {};
}

void RaceCourse::FixedUpdate() {
    GameObject* racer = racer_.Get();
    // The counter advances only while a lap runs with its racer present, as the tests before it
    // short-circuit. With the default interval of 5, every fifth step records a pose.
    if (!lapRunning_ || !racer || ++stepsSinceSample_ < ghostStepInterval) return;
    stepsSinceSample_ = 0;
    if (recording_.samples.size() >= kMostGhostSamples) return;
    // Before this step: the pose the last step left, at the time it ended.
    const double t = Now() - GetTime().FixedDeltaTime() - lapStart_;
    const Transform& at = racer->GetTransform();
    recording_.samples.push_back({t, {at.GetPosition(), at.GetRotation()}});
}

const RaceGate* RaceCourse::NextRaceGate() const {
    return nextGate_ < GateCount() ? gates_[static_cast<std::size_t>(nextGate_)].Get() : nullptr;
}

// The pointer leads into a member, so what it shows changes once LapFinished stores a new best
// lap.
const RaceCourseGhost* RaceCourse::RacedGhost() const {
    if (rival_) return &*rival_;
    return ghost_ ? &*ghost_ : nullptr;
}

std::optional<RaceCourseGhost::Pose> RaceCourse::GhostPose() const {
    const RaceCourseGhost* raced = RacedGhost();
    if (!raced || raced->Empty() || !lapRunning_) return std::nullopt;
    return raced->At(CurrentLapTime());
}

void RaceCourse::ShowLapList() {
    Text* label = lapList.Get();
    if (!label) return;
    std::string text;
    const int count = static_cast<int>(lapTimes_.size());
    // Seven laps with a list length of 5 run i from 6 down to 2, giving Lap 7 to Lap 3.
    for (int i = count - 1; i >= 0 && i >= count - lapListLength; --i) {
        if (!text.empty()) text += '\n';
        text += lapWord + " " + std::to_string(i + 1) + "  " + FormatTime(lapTimes_[static_cast<std::size_t>(i)]);
    }
    label->SetText(std::move(text));
}

void RaceCourse::ShowGateCounter() {
    if (Text* label = gateCounter.Get()) {
        label->SetText(GateCount() > 0
                           ? gateWord + " " + std::to_string(nextGate_ + 1) + "/" + std::to_string(GateCount())
                           : std::string());
    }
}

double RaceCourse::Now() const {
    // Gates are passed inside physics steps; the physics clock times a lap to the step rather
    // than to the frame that happens to hold it.
    const Time& time = GetTime();
    return time.InFixedStep() ? time.FixedTime() : time.TimeSinceStart();
}

// Now reads a different clock outside a physics step; should it lag behind the physics time the
// lap started at, the clamp keeps the result from going negative.
double RaceCourse::CurrentLapTime() const { return lapRunning_ ? std::max(0.0, Now() - lapStart_) : 0.0; }

Sequence RaceCourse::TrackLapTime() {
    while (true) {
        ShowLapTime();
        // Hands control back until the next frame; the loop has no end of its own and runs until
        // RestartAtFirstGate stops it.
        co_await WaitForNextFrame{};
    }
}

void RaceCourse::ShowLapTime() {
    if (Text* split = splitText.Get()) {
        const bool shown = lastSplit_ && Now() - splitShownAt_ < splitHold;
        split->SetText(shown ? FormatSplit(*lastSplit_) : std::string());
        if (shown) split->color = *lastSplit_ < 0.0 ? aheadColour : behindColour;
    }
    Text* label = raceTime.Get();
    if (!label || !lapRunning_) return;
    // The next lap is already running during the hold. After a second lap of 41.20 s the label
    // keeps "Lap 2  0:41.20" for three seconds, then goes on with Lap 3 at about 0:03.00.
    const bool holding = lapEndedAt_ >= 0.0 && lastLap_ && Now() - lapEndedAt_ < lapTimeHold;
    std::string text;
    if (holding) {
        text = lapWord + " " + std::to_string(lapCount_) + "  " + FormatTime(*lastLap_);
    } else {
        text = lapWord + " " + std::to_string(lapCount_ + 1) + "  " + FormatTime(CurrentLapTime());
    }
    if (bestLap_) text += "  " + bestWord + " " + FormatTime(*bestLap_);
    label->SetText(std::move(text));
}

std::string RaceCourse::FormatTime(double seconds) {
    // Rounding to whole hundredths before splitting lets the carry through: 59.996 s becomes 6000
    // and prints 1:00.00, not 0:60.00. Negative times print as 0:00.00.
    const long long hundredths = std::max(0LL, std::llround(seconds * 100.0));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld.%02lld", hundredths / 6000, (hundredths / 100) % 60,
                  hundredths % 100);
    return buffer;
}

std::string RaceCourse::FormatSplit(double seconds) {
    // The sign comes from the rounded value, so -0.004 prints +0.00. For -1.05 the value is -105,
    // giving a minus, 1 and 05.
    const long long hundredths = std::llround(seconds * 100.0);
    const long long size = hundredths < 0 ? -hundredths : hundredths;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%c%lld.%02lld", hundredths < 0 ? '-' : '+', size / 100, size % 100);
    return buffer;
}

std::string RaceCourse::LocalDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
    return buffer;
}

}  // namespace qd

/*
 * Plays a replay by turning one clock into a state of the scene. Start sorts the other drones'
 * samples by drone. Update advances the clock, and Apply then finds the frame, the event count and
 * the poses for that time, and places the drones and sticks. Apply keeps no history, so seeking
 * backwards works like playing on. The queries about frames, events and battle results read the
 * two positions Apply last stored, so they agree with what is shown. LateUpdate applies the same
 * clock again before it writes the labels and the speed panel.
 */
#include "replay/ReplayPlayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "controls/OnScreenStick.h"
#include "flight/DroneChoice.h"
#include "flight/DroneFlightModel.h"
#include "flight/FlightLabels.h"
#include "flight/FlightUnits.h"
#include "flight/SpeedManager.h"
#include "platform/core/App.h"
#include "platform/core/DecimalText.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "scene/CrashDetector.h"
#include "scene/Game.h"

namespace qd {

namespace {

// The layer of the drones of others: no gate or crash sees them.
constexpr int kGhostLayer = 10;
// A drone not seen for this long between two samples was out of sight in between.
constexpr std::int64_t kSightGapUs = 1'000'000;
// Must stay in ascending order, since NextSpeed takes the first one above the current speed.
constexpr std::array<float, 5> kSpeeds{0.25f, 0.5f, 1.0f, 2.0f, 4.0f};

std::int64_t Micro(double seconds) { return std::llround(seconds * 1e6); }

// The ends come back untouched; a pose in between goes through ReplayPose::Of and so is rounded to
// whole millimetres.
ReplayPose Between(const ReplayPose& a, const ReplayPose& b, float f) {
    if (f <= 0.0f) return a;
    if (f >= 1.0f) return b;
    return ReplayPose::Of(Vector3::Lerp(a.Position(), b.Position(), f),
                          Quaternion::Slerp(a.Rotation(), b.Rotation(), f));
}

void Place(GameObject& object, const ReplayPose& pose) {
    object.GetTransform().SetPositionAndRotation(pose.Position(), pose.Rotation());
}

}  // namespace

void ReplayPlayer::Start() {
    if (!replay) return;
    // The drone flown, made the scene controller's own way with the choice the flight had once
    // it has made the player's, and the player's own choice put back at once.
    App& app = GetApp();
    const std::string stored = DroneChoice::Stored(app).choice;
    // The drone is made again only when the recorded choice differs from the player's and still
    // parses; otherwise the one already made stays.
    if (Game* g = game.Get(); g && replay->drone != stored && DroneChoice::Parse(app, replay->drone)) {
        DroneChoice::Store(app, replay->drone);
        g->InstantiateDrone();
        DroneChoice::Store(app, stored);
    }
    // Each list holds indices into the replay's samples in their recorded order, which OtherPose
    // relies on for its binary search. A sample naming a drone beyond the list is skipped.
    samplesOf_.assign(replay->drones.size(), {});
    for (std::size_t i = 0; i < replay->samples.size(); ++i) {
        const std::uint16_t d = replay->samples[i].drone;
        if (d < samplesOf_.size()) samplesOf_[d].push_back(static_cast<std::uint32_t>(i));
    }
    // Sized like samplesOf_, as Apply indexes both with one number. The figures themselves are
    // made when first seen.
    figure_.assign(replay->drones.size(), Ref<GameObject>());
    figures_ = GetScene().CreateObject("Replay drones");
}

void ReplayPlayer::SetSpeed(float speed) {
    // A NaN would pass through the clamp and spoil the clock, so anything not finite becomes
    // normal speed.
    speed_ = std::clamp(std::isfinite(speed) ? speed : 1.0f, kSlowest, kFastest);
}

void ReplayPlayer::NextSpeed() {
    for (float s : kSpeeds) {
        // The margin keeps a speed that is equal but for rounding from being chosen again. From
        // 0.7 the next is 1; from 4 none is larger and the first is taken.
        if (s > speed_ + 1e-4f) {
            speed_ = s;
            return;
        }
    }
    speed_ = kSpeeds.front();
}

// Applies at once, so that the scene, Frame and EventsSoFar match the new time without waiting for
// an Update, even when paused.
void ReplayPlayer::Seek(double seconds) {
    clock_ = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, Length());
    Apply();
}

int ReplayPlayer::DroneCount() const { return replay ? 1 + static_cast<int>(replay->drones.size()) : 0; }

// Index 1 is figure_[0]. Null also for a drone that is out of sight at the clock or has no figure
// yet, so a valid index may still give nothing.
GameObject* ReplayPlayer::DroneObject(int index) const {
    if (index == 0) return puppet_.Get();
    if (index < 1 || static_cast<std::size_t>(index) > figure_.size()) return nullptr;
    GameObject* figure = figure_[static_cast<std::size_t>(index - 1)].Get();
    return figure && figure->IsActiveSelf() ? figure : nullptr;
}

const ReplayFrame* ReplayPlayer::Frame() const {
    if (!replay || replay->frames.empty()) return nullptr;
    return &replay->frames[std::min(frame_, replay->frames.size() - 1)];
}

// A view into the replay's own events, usable only while that replay is alive.
std::span<const ReplayEvent> ReplayPlayer::EventsSoFar() const {
    if (!replay) return {};
    return std::span<const ReplayEvent>(replay->events).first(std::min(events_, replay->events.size()));
}

int ReplayPlayer::BattleResult() const {
    int result = -1;
    for (const ReplayEvent& e : EventsSoFar()) {
        // A new battle clears the last result: after start, result 2, start, the answer is -1
        // again.
        if (e.kind == ReplayEvent::Kind::BattleStart) result = -1;
        if (e.kind == ReplayEvent::Kind::BattleResult) result = e.a;
    }
    return result;
}

// Removes what would move the drone by itself or react to its movement, then remembers it, so that
// Apply does this once for each drone object.
void ReplayPlayer::Puppet(GameObject& drone) {
    Scene& scene = GetScene();
    if (auto* body = drone.GetComponent<Rigidbody>()) scene.Destroy(*body);
    if (auto* crash = drone.GetComponent<CrashDetector>()) scene.Destroy(*crash);
    if (auto* model = drone.GetComponent<DroneFlightModel>()) scene.Destroy(*model);
    drone.SetLayerRecursively(kGhostLayer);
    puppet_ = drone;
}

// Builds another drone's figure from the puppet's meshes and materials, taking the root and its
// direct children only. Null while there is no puppet to copy; Apply then asks again on its next
// run.
GameObject* ReplayPlayer::Figure(int other) {
    const auto at = static_cast<std::size_t>(other);
    if (GameObject* f = figure_[at].Get()) return f;
    const GameObject* drone = puppet_.Get();
    GameObject* figures = figures_.Get();
    if (!drone || !figures) return nullptr;
    Scene& scene = GetScene();
    GameObject& figure = scene.CreateObject(replay->drones[at], &figures->GetTransform());
    auto copy = [](const MeshRenderer& from, GameObject& into) {
        auto& look = into.AddComponent<MeshRenderer>();
        look.mesh = from.mesh;
        look.renderMesh = from.renderMesh;
        look.materials = from.materials;
    };
    if (const auto* frame = drone->GetComponent<MeshRenderer>()) copy(*frame, figure);
    for (const Transform* child : drone->GetTransform().Children()) {
        const GameObject& part = child->GetGameObject();
        const auto* look = part.GetComponent<MeshRenderer>();
        if (!look) continue;
        GameObject& piece = scene.CreateObject(part.GetName(), &figure.GetTransform());
        piece.GetTransform().SetLocalPosition(child->GetLocalPosition());
        piece.GetTransform().SetLocalRotation(child->GetLocalRotation());
        piece.GetTransform().SetLocalScale(child->GetLocalScale());
        copy(*look, piece);
    }
    // Place sets position and rotation but not scale, so the scale is copied once here.
    figure.GetTransform().SetLocalScale(drone->GetTransform().GetLocalScale());
    figure_[at] = figure;
    return &figure;
}

// Blends the samples on either side of the time: with samples at 2.0 s and 2.5 s, 2.1 s gives a
// fifth of the way. Nothing before the first sample. Across a gap longer than kSightGapUs there is
// no blending: with samples at 3 s and 6 s the drone stands still until 4 s, then is hidden until
// 6 s.
std::optional<ReplayPose> ReplayPlayer::OtherPose(int other, std::int64_t timeUs) const {
    const std::vector<std::uint32_t>& list = samplesOf_[static_cast<std::size_t>(other)];
    const auto& samples = replay->samples;
    const auto after = std::upper_bound(list.begin(), list.end(), timeUs,
                                        [&samples](std::int64_t t, std::uint32_t i) { return t < samples[i].timeUs; });
    if (after == list.begin()) return std::nullopt;
    const ReplaySample& a = samples[*(after - 1)];
    if (after == list.end()) {
        if (timeUs - a.timeUs > kSightGapUs) return std::nullopt;
        return a.pose;
    }
    const ReplaySample& b = samples[*after];
    if (b.timeUs - a.timeUs > kSightGapUs)
        return timeUs - a.timeUs > kSightGapUs ? std::nullopt : std::optional(a.pose);
    // The divisor is above zero, since the search leaves a at or before the time and b after it.
    const float f = static_cast<float>(timeUs - a.timeUs) / static_cast<float>(b.timeUs - a.timeUs);
    return Between(a.pose, b.pose, f);
}

void ReplayPlayer::Apply() {
    if (!replay || replay->frames.empty()) return;
    const std::int64_t now = Micro(clock_);
    const auto& frames = replay->frames;
    const auto after = std::upper_bound(frames.begin(), frames.end(), now,
                                        [](std::int64_t t, const ReplayFrame& f) { return t < f.timeUs; });
    // The last frame at or before the clock, or the first when the clock is before them all. With
    // frames at 0, 20 and 40 ms and the clock at 25 ms, frame_ is 1 and the blend below is 0.25.
    frame_ = after == frames.begin() ? 0 : static_cast<std::size_t>(after - frames.begin() - 1);
    const auto& events = replay->events;
    events_ =
        static_cast<std::size_t>(std::upper_bound(events.begin(), events.end(), now,
                                                  [](std::int64_t t, const ReplayEvent& e) { return t < e.timeUs; }) -
                                 events.begin());

    const ReplayFrame& f = frames[frame_];
    ReplayPose pose = f.pose;
    if (after != frames.begin() && after != frames.end() && after->timeUs > f.timeUs) {
        const float k = static_cast<float>(now - f.timeUs) / static_cast<float>(after->timeUs - f.timeUs);
        pose = Between(f.pose, after->pose, k);
    }
    Game* g = game.Get();
    if (GameObject* drone = g ? g->Drone.Get() : nullptr) {
        // True on the first run and whenever the game holds a different drone object, which must
        // be stripped before it is placed.
        if (puppet_.Get() != drone) Puppet(*drone);
        Place(*drone, pose);
    }
    if (g) {
        // Maps -127..127 to -1..1. The sticks take the current frame's values without blending.
        auto stick = [](std::int8_t v) { return static_cast<float>(v) / 127.0f; };
        if (OnScreenStick* left = g->LeftScreenJoystick.Get())
            left->SetDeflection({stick(f.sticks[0]), stick(f.sticks[1])});
        if (OnScreenStick* right = g->RightScreenJoystick.Get())
            right->SetDeflection({stick(f.sticks[2]), stick(f.sticks[3])});
    }
    for (int other = 0; other < static_cast<int>(samplesOf_.size()); ++other) {
        const std::optional<ReplayPose> seen = OtherPose(other, now);
        GameObject* figure = figure_[static_cast<std::size_t>(other)].Get();
        if (!seen) {
            if (figure && figure->IsActiveSelf()) figure->SetActive(false);
            continue;
        }
        if (!figure) figure = Figure(other);
        if (!figure) continue;
        if (!figure->IsActiveSelf()) figure->SetActive(true);
        Place(*figure, *seen);
    }
}

void ReplayPlayer::Update() {
    // Recorded time runs at the chosen speed: 0.02 s at 4x moves the clock 0.08 s. It stops at the
    // end of the flight.
    if (!paused_) clock_ = std::min(Length(), clock_ + static_cast<double>(GetTime().DeltaTime()) * speed_);
    Apply();
}

void ReplayPlayer::LateUpdate() {
    // Repeated with an unchanged clock, so that the recorded poses and sticks win over changes
    // made since Update.
    Apply();
    // The height and speed labels as the drone's own model wrote them.
    const Game* g = game.Get();
    const GameObject* drone = puppet_.Get();
    const auto* look = drone ? drone->GetComponent<MeshRenderer>() : nullptr;
    // The check for frames is what makes the Frame() below safe to dereference.
    if (!g || !look || !replay || replay->frames.empty()) return;
    FlightLabels::Refresh(*look, g->Screens(), Frame()->speed);
    ShowSpeeds();
}

void ReplayPlayer::ShowSpeeds() {
    if (!speeds_) speeds_ = GetScene().FindComponent<SpeedManager>();
    const SpeedManager* panel = speeds_.Get();
    const ReplayFrame* f = Frame();
    if (!panel || !f) return;
    // The climb from where the drone was a tenth of a second before: the physics steps that
    // moved it come unevenly between the frames.
    const auto& frames = replay->frames;
    // Walks back to the nearest frame at least 100 ms older, or to the first. A rise of 0.3 m over
    // that 0.1 s shows as 3 m/s before the change of units. At the first frame the span is zero
    // and the climb is set to 0 instead of dividing.
    std::size_t from = std::min(frame_, frames.size() - 1);
    const std::size_t to = from;
    while (from > 0 && f->timeUs - frames[from].timeUs < 100'000) --from;
    const float seconds = static_cast<float>(frames[to].timeUs - frames[from].timeUs) * 1e-6f;
    const float climb =
        seconds > 0.0f ? (frames[to].pose.Position().y - frames[from].pose.Position().y) / seconds : 0.0f;
    const FlightUnits::System units = FlightUnits::Chosen(GetApp().GetPreferences());
    if (Text* total = panel->droneVelocity.Get())
        total->SetText(DecimalText::Format(FlightUnits::Speed(f->speed, units), 2));
    if (Text* vertical = panel->droneYVelocity.Get()) {
        vertical->SetText(DecimalText::Format(FlightUnits::Speed(climb, units), 2));
        // Level flight, with a climb of exactly 0, takes the negative colour.
        vertical->color = climb > 0.0f ? panel->positiveNumberColor : panel->negativeNumberColor;
    }
}

}  // namespace qd

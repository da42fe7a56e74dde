/*
 * Builds a Replay in memory while the scene runs and hands it to the shelf in OnDestroy.
 * LateUpdate drives it all from one clock: it appends a frame, samples the other drones when a
 * sample is due, then looks for events. Events come from comparing present state with what was
 * remembered from the frame before, so a change is written at the frame that first sees it. Drones
 * and pilots are stored as indices into name lists, so those lists may only be appended to.
 */
#include "replay/ReplayRecorder.h"

#include <cmath>
#include <ctime>

#include "controls/OnScreenStick.h"
#include "flight/DroneFlightModel.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/RaceCourse.h"
#include "replay/ReplayShelf.h"
#include "scene/CourseChoice.h"
#include "scene/CrashCountdown.h"
#include "scene/Game.h"

namespace qd {

namespace {

// A minute of frames at sixty a second before the first growth.
constexpr std::size_t kFramesAhead = 3600;

// Non-finite input counts as centred and the rest is clamped before scaling, so the result stays
// within -127 to 127: 0.5 gives 63.5, rounded to 64, and -3 gives -127.
std::int8_t StickByte(float deflection) {
    const float v = std::isfinite(deflection) ? deflection : 0.0f;
    return static_cast<std::int8_t>(std::lround(std::fmax(-1.0f, std::fmin(1.0f, v)) * 127.0f));
}

std::string Now(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, format, &local);
    return buffer;
}

std::int32_t Milliseconds(double seconds) { return static_cast<std::int32_t>(std::lround(seconds * 1000.0)); }

}  // namespace

void ReplayRecorder::Start() {
    replay_->map = mapName;
    replay_->drone = droneChoice;
    replay_->date = Now("%Y-%m-%d %H:%M:%S");
    // This stamp begins the file name, so it has no colons or spaces, and its fixed width from
    // year down to second makes names sort by time.
    startedAt_ = Now("%Y%m%d-%H%M%S");
    replay_->frames.reserve(kFramesAhead);
    replay_->samples.reserve(kFramesAhead);
    replay_->events.reserve(64);
    seen_.reserve(16);
}

// Finds a drone by object identity, or lists it under a name taken once, at first sight. Returns
// -1 when the list is full; such a drone is not remembered, so callers must skip it. Its health
// starts at -1, meaning no reading yet.
int ReplayRecorder::DroneIndex(GameObject& drone) {
    for (const Seen& s : seen_)
        if (s.drone.Get() == &drone) return s.index;
    if (replay_->drones.size() >= Replay::kMostDrones) return -1;
    const int index = static_cast<int>(replay_->drones.size());
    std::string name = pilotName ? pilotName(drone) : std::string();
    if (name.empty()) name = drone.GetName();
    replay_->drones.push_back(std::move(name));
    seen_.push_back({drone, index, -1.0f});
    return index;
}

void ReplayRecorder::Event(std::int64_t timeUs, ReplayEvent::Kind kind, std::int32_t a, std::int32_t b) {
    replay_->events.push_back({timeUs, kind, a, b});
}

void ReplayRecorder::RecordOthers(std::int64_t timeUs) {
    if (!ghosts_) ghosts_ = GetScene().Find("Ghost drones");
    const GameObject* holder = ghosts_.Get();
    if (!holder) return;
    for (Transform* child : holder->GetTransform().Children()) {
        GameObject& drone = child->GetGameObject();
        if (drone.GetTag() != "Ghost drone" || !drone.IsActiveInHierarchy()) continue;
        const int index = DroneIndex(drone);
        if (index < 0) continue;
        const Transform& t = drone.GetTransform();
        replay_->samples.push_back(
            {timeUs, static_cast<std::uint16_t>(index), ReplayPose::Of(t.GetPosition(), t.GetRotation())});
    }
}

int ReplayRecorder::PilotIndex(const std::string& name) {
    std::vector<std::string>& pilots = replay_->pilots;
    // The cut comes before the search because the list holds cut names: a longer name would never
    // match its own entry and would be added again.
    const std::string shown = name.substr(0, Replay::kLongestName);
    for (std::size_t i = 0; i < pilots.size(); ++i)
        if (pilots[i] == shown) return static_cast<int>(i);
    if (pilots.size() >= Replay::kMostDrones) return -1;
    pilots.push_back(shown);
    return static_cast<int>(pilots.size() - 1);
}

void ReplayRecorder::RecordRace(std::int64_t timeUs) {
    const std::optional<RaceLine> line = raceLine ? raceLine() : std::nullopt;
    if (line) {
        using K = ReplayEvent::Kind;
        // With no line before, these values let the first line write its order, lap and gap as
        // well; gap starts at -2 because -1 already means none.
        const RaceLine was = raceShown_.value_or(RaceLine{0, 0, -1, -1, 0, -2});
        if (!raceShown_) Event(timeUs, K::RaceStart, line->laps, line->racers);
        if (line->place != was.place || line->racing != was.racing)
            Event(timeUs, K::RaceOrder, line->place, line->racing);
        if (line->lap != was.lap) Event(timeUs, K::RaceLap, line->lap);
        if (line->gap != was.gap) Event(timeUs, K::RaceGap, line->gap);
    }
    // Losing the line clears this, so the next line to appear starts a new race.
    raceShown_ = line;
    const bool results = raceResultsShown && raceResultsShown();
    if (results && !raceResults_ && raceResults) {
        std::vector<RaceResult> rows = raceResults();
        // The pointers refer into rows, which must stay unchanged until the loop below ends.
        // Pilots are resolved first so that RaceOver carries the number of results that follow,
        // without those a full pilot list turned away.
        std::vector<std::pair<int, const RaceResult*>> named;
        named.reserve(rows.size());
        for (const RaceResult& r : rows)
            if (const int pilot = PilotIndex(r.pilot); pilot >= 0) named.emplace_back(pilot, &r);
        Event(timeUs, ReplayEvent::Kind::RaceOver, static_cast<std::int32_t>(named.size()));
        for (const auto& [pilot, r] : named) {
            Event(timeUs, ReplayEvent::Kind::RaceResult, pilot, r->total < 0 ? -1 : r->total);
            if (r->best >= 0) Event(timeUs, ReplayEvent::Kind::RaceBestLap, pilot, r->best);
        }
    }
    raceResults_ = results;
}

void ReplayRecorder::RecordEvents(std::int64_t timeUs) {
    Game* g = game.Get();
    if (!g) return;
    if (const CourseChoice* courses = g->courses.Get()) {
        if (const RaceCourse* course = courses->ActiveCourse()) {
            const int gate = course->NextGate();
            // The gate written is the one just left behind: when NextGate moves from 3 to 4, the
            // event says 3. On the first reading lastGate_ is -1 and nothing is written.
            if (lastGate_ >= 0 && gate != lastGate_ && course->LapRunning())
                Event(timeUs, ReplayEvent::Kind::Gate, lastGate_, Milliseconds(course->CurrentLapTime()));
            lastGate_ = gate;
            if (course->LapCount() > lastLaps_ && course->LastLap())
                Event(timeUs, ReplayEvent::Kind::Lap, course->LapCount(), Milliseconds(*course->LastLap()));
            lastLaps_ = course->LapCount();
        }
    }
    const CrashCountdown* crash = g->crash.Get();
    const bool crashed = crash && crash->CrashCountdownRunning();
    if (crashed && !crashed_) Event(timeUs, ReplayEvent::Kind::Crash);
    crashed_ = crashed;

    const bool battle = battleUnderWay && battleUnderWay();
    if (battle && !battle_) {
        Event(timeUs, ReplayEvent::Kind::BattleStart);
        // Forgets the previous result, so an equal one is written again for this battle.
        result_ = -1;
    }
    battle_ = battle;
    const int result = battleResult ? battleResult() : -1;
    if (result >= 0 && result != result_) Event(timeUs, ReplayEvent::Kind::BattleResult, result);
    result_ = result;
    RecordRace(timeUs);

    if (!health) return;
    // A hit is health lost: it reaches this client by the owner's stream, whoever fired.
    if (const GameObject* own = g->Drone.Get()) {
        const float h = health(*own);
        // Both readings must be non-negative, so neither a first reading nor a drone without
        // health counts as a hit. The event holds the health left in tenths, 72.5 as 725, with -1
        // for the player's own drone.
        if (h >= 0.0f && ownHealth_ >= 0.0f && h < ownHealth_)
            Event(timeUs, ReplayEvent::Kind::Hit, -1, static_cast<std::int32_t>(std::lround(h * 10.0f)));
        ownHealth_ = h;
    }
    for (Seen& s : seen_) {
        const GameObject* drone = s.drone.Get();
        if (!drone) continue;
        const float h = health(*drone);
        if (h >= 0.0f && s.health >= 0.0f && h < s.health)
            Event(timeUs, ReplayEvent::Kind::Hit, s.index, static_cast<std::int32_t>(std::lround(h * 10.0f)));
        s.health = h;
    }
}

void ReplayRecorder::LateUpdate() {
    clock_ += static_cast<double>(GetTime().DeltaTime());
    const std::int64_t timeUs = std::llround(clock_ * 1e6);
    if (timeUs > kLongestUs) return;
    ReplayFrame frame;
    frame.timeUs = timeUs;
    if (Game* g = game.Get()) {
        if (const OnScreenStick* left = g->LeftScreenJoystick.Get()) {
            frame.sticks[0] = StickByte(left->Deflection().x);
            frame.sticks[1] = StickByte(left->Deflection().y);
        }
        if (const OnScreenStick* right = g->RightScreenJoystick.Get()) {
            frame.sticks[2] = StickByte(right->Deflection().x);
            frame.sticks[3] = StickByte(right->Deflection().y);
        }
        if (g->permissionToFly) frame.flags |= ReplayFrame::kMayFly;
        if (const CrashCountdown* crash = g->crash.Get(); crash && crash->CrashCountdownRunning())
            frame.flags |= ReplayFrame::kCrashCountdown;
        if (const GameObject* drone = g->Drone.Get()) {
            frame.flags |= ReplayFrame::kDrone;
            if (const auto* model = drone->GetComponent<DroneFlightModel>()) {
                if (model->IsEnabled()) frame.flags |= ReplayFrame::kMotorsOn;
                // Grounded, the labels show what the body still does, as the crash notice reads it.
                const Rigidbody* body = model->Body();
                const float speed =
                    model->IsEnabled() ? model->Speed() : (body ? body->GetVelocity().Magnitude() : 0.0f);
                frame.speed = std::isfinite(speed) && speed > 0.0f ? speed : 0.0f;
            }
            const Transform& t = drone->GetTransform();
            frame.pose = ReplayPose::Of(t.GetPosition(), t.GetRotation());
        } else if (!replay_->frames.empty()) {
            // Without a drone the last pose is repeated, so the recorded track does not jump to a
            // default pose.
            frame.pose = replay_->frames.back().pose;
        }
    }
    replay_->frames.push_back(frame);
    if (timeUs >= nextSampleUs_) {
        // Due times advance in steps of 66,667 microseconds, so uneven frames do not shift the
        // rate. After a stall the missed samples are dropped: if one was due at 66,667 and the
        // frame comes at 500,000, the next is due at 500,001.
        nextSampleUs_ += std::llround(1e6 / kSamplesPerSecond);
        if (nextSampleUs_ <= timeUs) nextSampleUs_ = timeUs + 1;
        RecordOthers(timeUs);
    }
    RecordEvents(timeUs);
    replay_->lengthUs = timeUs;
}

void ReplayRecorder::OnDestroy() {
    if (replay_->frames.empty()) return;
    ReplayShelf::Of(GetApp()).Shelve(std::move(replay_), startedAt_);
    // The move leaves replay_ null, and Recording() dereferences it, so a fresh one takes its
    // place.
    replay_ = std::make_shared<Replay>();
}

}  // namespace qd

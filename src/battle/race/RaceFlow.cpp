/*
 * Takes the local player through an online race, from entering a room to the results and perhaps
 * another race. RaceOnline notes the course and hands StartTheRace to the joining as its callback;
 * OnJoinedRoom makes the RaceRoom, and StartTheRace sets up drone, course and board. From then on
 * Update drives everything by polling the RaceRoom: wait for the start, countdown, racing,
 * results. The started, finished and results flags let each of those steps happen once per race.
 * Every way out goes through leaving the room, and OnLeftRoom does the clearing up.
 */
#include "battle/race/RaceFlow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "analytics/AnalyticsEvents.h"
#include "battle/BattleFlow.h"
#include "battle/BattleJoining.h"
#include "battle/DroneNetwork.h"
#include "battle/FloatingPlayerUI.h"
#include "battle/NetworkView.h"
#include "flight/DroneFlightModel.h"
#include "i18n/RuntimeStrings.h"
#include "i18n/Str.h"
#include "platform/core/App.h"
#include "platform/net/RoomService.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/RaceCourse.h"
#include "platform/services/RaceGate.h"
#include "platform/ui/Text.h"
#include "scene/CourseChoice.h"
#include "scene/Game.h"
#include "scene/SceneSwitches.h"

namespace qd {

namespace {

// `text` with its first `mark` replaced by `value`.
std::string Filled(std::string text, std::string_view mark, const std::string& value) {
    // Text without the mark comes back unchanged, so a missing translation stays an empty string.
    if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), value);
    return text;
}

}  // namespace

std::string RaceFlow::RoomScene(std::string_view map, std::string_view course) {
    // A room's scene is a name of the protocol: it is cut to fit rather than refused.
    std::string scene = std::string(map) + " race " + std::string(course);
    if (scene.size() > 64) scene.resize(64);
    return scene;
}

void RaceFlow::Awake() { rooms_.Subscribe(GetApp().GetRooms(), *this); }

void RaceFlow::OnDestroy() {
    // The course's hook must not outlive the flow it calls, whichever of the two goes first.
    if (RaceCourse* course = Course()) course->onGatePassed = nullptr;
    if (BattleJoining* join = joining.Get()) join->startInstead = nullptr;
}

// Gives the course only while the track noted in RaceOnline is still the active one. Closing it or
// switching to another gives null, which Update takes as the player quitting the race.
RaceCourse* RaceFlow::Course() const {
    const CourseChoice* choice = courses.Get();
    return choice && choice->ActiveTrack() == course_ ? choice->ActiveCourse() : nullptr;
}

std::string RaceFlow::Word(Str entry) const {
    const RuntimeStrings* table = runtimeStrings.Get();
    return table ? table->RequestTranslation(static_cast<int>(entry)) : std::string();
}

void RaceFlow::RaceOnline() {
    CourseChoice* choice = courses.Get();
    BattleJoining* join = joining.Get();
    const RaceCourse* course = choice ? choice->ActiveCourse() : nullptr;
    // An existing race_ blocks a second entry, which is why OnLeftRoom resets it before it calls
    // this for another race.
    if (!course || !join || race_) return;
    course_ = choice->ActiveTrack();
    const bool again = playAgain_;
    // Cleared as it is used, so a later press of the button does not count as playing again.
    playAgain_ = false;
    join->JoinRace(
        RoomScene(mapName, course->GetGameObject().GetName()), [this] { StartTheRace(); }, again);
}

void RaceFlow::OnJoinedRoom() {
    // The room is heard from the moment it is joined: the master client's start may come in the
    // same breath as the last racer.
    const BattleJoining* join = joining.Get();
    // The hook tells a race from a battle: a room joined while startInstead is empty makes no
    // RaceRoom here.
    if (join && join->startInstead && !race_) MakeRace();
}

// Without the course no RaceRoom is made, and StartTheRace then finds race_ null and leaves the
// room.
void RaceFlow::MakeRace() {
    if (const RaceCourse* course = Course())
        race_ = std::make_unique<RaceRoom>(GetApp().GetRooms(), course->GateCount(), laps);
    raceOn_ = false;
}

void RaceFlow::StartTheRace() {
    GetApp().GetLog().Debug("StartTheRace");
    RoomService& rooms = GetApp().GetRooms();
    RaceCourse* course = Course();
    // One who fills the room starts before the room's other listeners have heard it joined.
    if (!race_) MakeRace();
    if (!course || !rooms.InRoom() || !race_) {
        GetApp().GetLog().Debug("The race's course is closed: out of the race room");
        rooms.LeaveRoom();
        return;
    }
    // Closed as the countdown starts, as a battle's room is: whoever is in by then races.
    if (rooms.IsMasterClient()) rooms.SetRoomOpen(false);
    // Does nothing on a client that is not the master: its countdown begins when the master's
    // report arrives, and Update shows the waiting text until then.
    race_->StartCountdown();
    raceOn_ = true;
    // The component outlives a single race, so the flags of the last one have to be cleared here.
    started_ = finished_ = resultsShown_ = false;
    if (BattleFlow* flow = battle.Get()) flow->InstantiateOnlineDrone();
    if (Game* pilot = game.Get()) pilot->permissionToFly = false;
    course->RestartAtFirstGate();
    // The gate index is ignored, as RaceRoom counts passes itself. The hook holds this flow's
    // pointer, so OnLeftRoom and OnDestroy take it off the course again.
    course->onGatePassed = [this](int) {
        if (race_) race_->PassedGate();
    };
    Show(RaceOnlineButton, false);
    Show(RaceResults, false);
    Show(RaceBoard, true);
}

void RaceFlow::Update() {
    RoomService& rooms = GetApp().GetRooms();
    const CourseChoice* choice = courses.Get();
    Show(RaceOnlineButton, !race_ && !rooms.InRoom() && choice && choice->ActiveTrack() >= 0);
    // race_ alone means the room is joined but the start rule is not yet met; there is nothing to
    // drive until StartTheRace sets raceOn_.
    if (!race_ || !raceOn_) return;
    // The course cancelled mid-race: the pilot leaves the race, and its room.
    if (!Course()) {
        // Only the leaving is asked for here; the race state stays until OnLeftRoom clears it.
        if (rooms.InRoom()) rooms.LeaveRoom();
        return;
    }
    Game* pilot = game.Get();
    Text* board = RaceOrder.Get();
    if (!race_->Begun()) {
        // The master client went before it gave the start: the next one gives it.
        race_->StartCountdown();
        if (pilot) pilot->permissionToFly = false;
        if (board) board->SetText(Word(Str::RaceWaitingForStart));
        return;
    }
    const double now = rooms.ServiceTime();
    if (!started_) {
        if (now < race_->StartTime()) {
            // Motors off on the pad until the clock the whole room shares says go.
            if (pilot) pilot->permissionToFly = false;
            // Rounded up, so 2.3 seconds left shows 3 and the last second shows 1; 0 is not shown,
            // since this branch needs time left.
            if (board) board->SetText(std::to_string(static_cast<int>(std::ceil(race_->StartTime() - now))));
            return;
        }
        // Set once, so that the motors, the rivals' names and the analytics event are dealt with
        // on the first frame after the start only.
        started_ = true;
        if (pilot) pilot->permissionToFly = true;
        ShowRivals();
        GetApp().GetAnalytics().CustomEvent(
            AnalyticsEvents::RaceStarted,
            {{std::string(AnalyticsEvents::Param::count), std::int64_t{race_->Standings().RacingCount()}}});
    }
    PutBackAtLastGate();
    const RaceStandings& standings = race_->Standings();
    const int me = race_->LocalActor();
    if (!finished_ && standings.Finished(me)) {
        finished_ = true;
        // The total time is sent in whole milliseconds: 83.456 seconds goes out as 83456.
        GetApp().GetAnalytics().CustomEvent(
            AnalyticsEvents::RaceFinished,
            {{std::string(AnalyticsEvents::Param::place), std::int64_t{standings.PlaceOf(me)}},
             {std::string(AnalyticsEvents::Param::totalTime),
              static_cast<std::int64_t>(std::llround(standings.TotalTime(me).value_or(0.0) * 1000.0))}});
    }
    if (board) board->SetText(OrderLine());
    // The board goes on updating after this pilot's own finish, until the race is over for the
    // room.
    if (!resultsShown_ && race_->Over()) ShowResults();
}

void RaceFlow::ShowRivals() {
    // Every rival's name over its drone, in one colour for all: a race has no teams, and no gun
    // is turned on.
    const GameObject* ghosts = GetScene().Find("Ghost drones");
    if (!ghosts) return;
    RoomService& rooms = GetApp().GetRooms();
    for (Transform* child : ghosts->GetTransform().Children()) {
        const auto* view = child->GetGameObject().GetComponent<NetworkView>();
        auto* drone = child->GetGameObject().GetComponent<DroneNetwork>();
        FloatingPlayerUI* display = drone ? drone->floatingPlayerUI.Get() : nullptr;
        // The player's own drone gets no label, and children without a network view or a display
        // are passed over.
        if (!view || !display || drone->IsMine()) continue;
        const Player* owner = rooms.FindPlayer(view->OwnerActor());
        display->GetGameObject().SetActive(true);
        display->SetColorToUI(kRivalColour);
        display->SetNickname(owner ? owner->nickname : std::string());
    }
}

void RaceFlow::PutBackAtLastGate() {
    RaceCourse* course = Course();
    Game* pilot = game.Get();
    if (!course || !pilot || !race_->Racing() || course->GateCount() == 0) return;
    // Passes are counted over the whole race, not per lap. On a course of 5 gates, 7 passes make
    // gate 2 the next and gate 1 the last one passed, counting from 0.
    const int passed = race_->GatesPassed();
    const int next = passed % course->GateCount();
    // With no pass yet there is no gate to go back to. When the course already expects the same
    // gate, nothing has reset it, which is the usual case each frame.
    if (passed == 0 || course->NextGate() == next) return;
    // The crash countdown has put the racer back on its pad and the course at its first gate:
    // a race goes on from where it had got to.
    course->ResumeAt(next);
    const std::vector<RaceGate*> gates = course->GetGameObject().GetComponentsInChildren<RaceGate>(true);
    const auto last = static_cast<std::size_t>((passed - 1) % course->GateCount());
    GameObject* drone = pilot->Drone.Get();
    // The gates found under the course are indexed by pass number, so the index is checked against
    // the list itself and not just GateCount.
    if (!drone || last >= gates.size()) return;
    const Transform& gate = gates[last]->GetGameObject().GetTransform();
    const Vector3 euler = gate.GetEulerAngles();
    auto* model = drone->GetComponent<DroneFlightModel>();
    drone->GetTransform().SetPosition(gate.GetPosition());
    if (model) model->FaceHeading(euler.y);
    // Only the gate's heading is taken; pitch and roll are zeroed so that the drone starts level.
    drone->GetTransform().SetEulerAngles({0.0f, euler.y, 0.0f});
    if (Rigidbody* body = model ? model->Body() : drone->GetComponent<Rigidbody>()) {
        // Without this the drone would carry the speed and spin of its crash away from the gate.
        body->SetVelocity(Vector3::Zero());
        body->SetAngularVelocity(Vector3::Zero());
    }
}

RaceFlow::Standing RaceFlow::Shown() const {
    if (!race_) return {};
    const RaceStandings& s = race_->Standings();
    const int me = race_->LocalActor();
    const int passed = race_->GatesPassed();
    // The lap turns with the first gate of the next round, not with the last of this one: with 5
    // gates, 5 passes still show lap 1 and 6 show lap 2. The clamp keeps the passes at the end
    // from showing a lap beyond the last.
    return {s.PlaceOf(me), s.RacingCount(),
            std::clamp(passed == 0 ? 1 : (passed - 1) / s.GatesPerLap() + 1, 1, s.Laps()), s.Laps(), s.GapToAhead(me)};
}

std::vector<RaceFlow::Result> RaceFlow::Results() const {
    std::vector<Result> out;
    if (!race_) return out;
    const RaceStandings& s = race_->Standings();
    for (const int actor : s.ResultOrder())
        if (const RaceStandings::Racer* racer = s.Find(actor))
            out.push_back({racer->name, s.TotalTime(actor), s.BestLap(actor)});
    return out;
}

std::string RaceFlow::OrderLine() const { return race_ ? OrderLine(Shown(), runtimeStrings.Get()) : std::string(); }

std::string RaceFlow::ResultsText() const { return ResultsText(Results(), runtimeStrings.Get()); }

// Without a string table the lap text is left empty, but the place and the gap still show.
std::string RaceFlow::OrderLine(const Standing& standing, const RuntimeStrings* words) {
    auto word = [words](Str entry) {
        return words ? words->RequestTranslation(static_cast<int>(entry)) : std::string();
    };
    std::string line = std::to_string(standing.place) + "/" + std::to_string(standing.racing);
    line += "   " + Filled(Filled(word(Str::RaceLap), "{0}", std::to_string(standing.lap)), "{1}",
                           std::to_string(standing.laps));
    if (standing.gap) line += "   " + RaceCourse::FormatSplit(*standing.gap);
    return line;
}

std::string RaceFlow::ResultsText(const std::vector<Result>& results, const RuntimeStrings* words) {
    auto word = [words](Str entry) {
        return words ? words->RequestTranslation(static_cast<int>(entry)) : std::string();
    };
    std::string text;
    int place = 0;
    for (const Result& r : results) {
        if (!text.empty()) text += "\n";
        // Places are counted from the order of the list, so it has to come in already sorted, as
        // Results gives it.
        text += std::to_string(++place) + ". " + r.pilot + "   ";
        text += r.total ? RaceCourse::FormatTime(*r.total) : word(Str::RaceDidNotFinish);
        if (r.best) text += "   " + Filled(word(Str::RaceBestLap), "{0}", RaceCourse::FormatTime(*r.best));
    }
    return text;
}

void RaceFlow::ShowResults() {
    resultsShown_ = true;
    const RaceStandings& s = race_->Standings();
    const int me = race_->LocalActor();
    const auto order = s.ResultOrder();
    const auto at = std::find(order.begin(), order.end(), me);
    GetApp().GetAnalytics().CustomEvent(
        AnalyticsEvents::RaceResult,
        {{std::string(AnalyticsEvents::Param::place), std::int64_t{at - order.begin() + 1}},
         {std::string(AnalyticsEvents::Param::count), static_cast<std::int64_t>(order.size())}});
    if (Text* label = RaceResultsText.Get()) label->SetText(ResultsText());
    Show(RaceBoard, false);
    Show(RaceResults, true);
}

void RaceFlow::PlayAgain() {
    RoomService& rooms = GetApp().GetRooms();
    if (!race_ || !rooms.InRoom()) return;
    // The next race can't be entered while this one exists, so only the wish is noted here;
    // OnLeftRoom acts on it once the room is left.
    playAgain_ = true;
    rooms.LeaveRoom();
}

void RaceFlow::OnLeftRoom() {
    if (RaceCourse* course = Course()) course->onGatePassed = nullptr;
    if (BattleJoining* join = joining.Get()) {
        join->roomScene.clear();
        // With the hook gone, OnJoinedRoom no longer takes the next room for a race.
        join->startInstead = nullptr;
    }
    // Read before the reset below. A player who leaves before the start has flown no race, so
    // course and motors are left alone.
    const bool wasRacing = raceOn_;
    race_.reset();
    raceOn_ = false;
    Show(RaceBoard, false);
    Show(RaceResults, false);
    if (!wasRacing) return;
    if (Game* pilot = game.Get()) {
        // The countdown may have been cut short with the motors off, so they are given back for
        // free flight.
        pilot->permissionToFly = true;
        if (CourseChoice* choice = pilot->courses.Get()) choice->RestartActiveCourse();
    }
    if (playAgain_) RaceOnline();
}

}  // namespace qd

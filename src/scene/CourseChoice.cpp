/*
 * Keeps at most one course object of the map shown and switches the race's screen items along with
 * it. activeTrack holds the index last asked for, or -1 after CloseCourse, and the other methods
 * find the open course through it.
 */
#include "scene/CourseChoice.h"

#include "analytics/AnalyticsEvents.h"
#include "platform/core/App.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/RaceCourse.h"
#include "platform/ui/Text.h"
#include "scene/SceneSwitches.h"

namespace qd {

namespace {

void ClearRaceTime(const Ref<GameObject>& raceTime) {
    if (GameObject* o = raceTime.Get())
        if (auto* label = o->GetComponent<Text>()) label->SetText(" ");
}

}  // namespace

void CourseChoice::Awake() {
    if (HasTracks()) Show(Tracks, true);
}

RaceCourse* CourseChoice::ActiveCourse() const {
    // SelectTrack stores its index before checking it, so the range has to be checked again here.
    if (activeTrack < 0 || activeTrack >= static_cast<int>(TracksArray.size())) return nullptr;
    const GameObject* track = TracksArray[static_cast<std::size_t>(activeTrack)].Get();
    return track && track->IsActiveInHierarchy() ? track->GetComponent<RaceCourse>() : nullptr;
}

void CourseChoice::SelectTrack(int index) {
    GetApp().GetAnalytics().CustomEvent(AnalyticsEvents::tracks_opened);
    // All courses are hidden first, so an index out of range leaves none open and the buttons as
    // they were.
    for (auto& track : TracksArray) Show(track, false);
    activeTrack = index;
    if (index < 0 || index >= static_cast<int>(TracksArray.size())) return;
    GameObject* track = TracksArray[index].Get();
    if (!track) return;
    track->SetActive(true);
    if (auto* course = track->GetComponent<RaceCourse>()) {
        course->StopSequence("TrackLapTime");
        course->RestartAtFirstGate();
    }
    Show(RaceTime, true);
    ClearRaceTime(RaceTime);
    Show(CancelRace, true);
    Show(ChooseTracks, false);
    Show(JoinTheBattle, false);
}

void CourseChoice::CloseCourse() {
    for (auto& track : TracksArray) Show(track, false);
    activeTrack = -1;
    Show(RaceTime, false);
    ClearRaceTime(RaceTime);
    Show(CancelRace, false);
}

// Unlike CloseCourse alone, this also offers the battle again and returns the pilot to the drones.
void CourseChoice::StopRace() {
    CloseCourse();
    Show(JoinTheBattle, true);
    if (!pilot_) pilot_ = PilotLink::Of(*this);
    if (PilotLink* pilot = pilot_.Get()) pilot->ReturnToDrones();
}

void CourseChoice::RestartActiveCourse() {
    if (activeTrack == -1 || !HasTracks() || activeTrack >= static_cast<int>(TracksArray.size())) return;
    if (GameObject* track = TracksArray[activeTrack].Get()) {
        if (auto* course = track->GetComponent<RaceCourse>()) {
            course->RestartAtFirstGate();
            // Stopping comes after the restart, so a sequence the restart might begin is ended
            // too.
            course->StopAllSequences();
        }
    }
    ClearRaceTime(RaceTime);
    GetApp().GetLog().Debug("reset tracks");
}

}  // namespace qd

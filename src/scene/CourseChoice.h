#pragma once

#include <vector>

#include "pilot/PilotLink.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace qd {

class RaceCourse;

// The racing courses of a map: the course dialog opens one, the cancel button closes it again,
// and a respawn sends the racer back to the first gate of the one that is open.
class CourseChoice : public Component {
public:
    std::vector<Ref<GameObject>> TracksArray;
    Ref<GameObject> CancelRace;
    Ref<GameObject> Tracks;
    Ref<GameObject> ChooseTracks;
    Ref<GameObject> RaceTime;
    Ref<GameObject> JoinTheBattle;

    void Awake() override;

    void SelectTrack(int index);
    void StopRace();
    // The open course and everything of it on the screen go; nothing else changes (a battle
    // takes over the screen).
    void CloseCourse();
    // The open course from its first gate again, its lap clock stopped.
    void RestartActiveCourse();

    bool HasTracks() const { return !TracksArray.empty() && TracksArray[0]; }
    int ActiveTrack() const { return activeTrack; }
    // The race course of the open course, null while none is open.
    RaceCourse* ActiveCourse() const;

private:
    int activeTrack = -1;
    Ref<PilotLink> pilot_;
};

}  // namespace qd

#pragma once

#include <optional>
#include <string>
#include <vector>

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/math/Color.h"
#include "platform/services/RaceCourseGhost.h"
#include "platform/services/RaceCourseLeaderboard.h"

namespace qd {

class Collider;
class Preferences;
class RaceGate;
class Text;

// A racing course: the gates are the children of this object that carry a RaceGate, flown in
// child order. Only the lit gate counts; flying through it lights the next. Passing gate 0
// starts the lap timer (the sequence "TrackLapTime"); coming round through gate 0 again ends
// the lap and starts the next one at once.
//
// Every finished lap goes on the course's leaderboard of the player's profile (the ten best,
// with the day and the drone), and the best lap of all is kept as a ghost: where the racer was
// through the lap, and when it passed each gate, so that the next laps are timed against it
// gate by gate. A lap another pilot shared and the player took in stands in for it as the lap
// raced against, while the player's own best lap is still kept.
class RaceCourse : public Component {
public:
    // The lap-time label, set by the scene.
    Ref<Text> raceTime;
    // "Gate 3/8": the gate to fly through next, of all of them.
    Ref<Text> gateCounter;
    // Ahead of the best lap (negative) or behind it at the gate just passed, "-0.42", in the
    // colour that says which.
    Ref<Text> splitText;
    Color aheadColour{0.35f, 1.0f, 0.45f, 1.0f};
    Color behindColour{1.0f, 0.45f, 0.35f, 1.0f};
    // The laps finished since the scene began, the newest first, a line each ("Lap 3  0:41.20").
    Ref<Text> lapList;
    int lapListLength = 5;
    // How long a finished lap's time stays on the label before the running time takes over.
    float lapTimeHold = 3.0f;
    // How long a split stays on its label.
    float splitHold = 3.0f;
    // The name a lap is entered under on the leaderboard; empty, the racer's own name (that of
    // its object, as its template named it).
    std::string droneName = "Racing Drone";
    // The words on the labels, in the player's language.
    std::string lapWord = "Lap", bestWord = "Best", gateWord = "Gate";
    // Today as "YYYY-MM-DD"; the local date unless a test says otherwise.
    std::function<std::string()> today;
    // Physics steps between two poses of the ghost being recorded.
    int ghostStepInterval = 5;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    // Abandons the lap under way: gate counter to 0, the gates collected again, every gate dark
    // and then the first one lit. Finished laps and the best lap are kept.
    void RestartAtFirstGate();
    // Called by a gate when something flies into its opening.
    void GateEntered(RaceGate& gate, Collider& other);

    int NextGate() const { return nextGate_; }
    // The lit gate, the one to fly through next (null on a course without gates).
    const RaceGate* NextRaceGate() const;
    int GateCount() const { return static_cast<int>(gates_.size()); }
    int LapCount() const { return lapCount_; }
    bool LapRunning() const { return lapRunning_; }
    // Seconds, to physics-step precision.
    std::optional<double> LastLap() const { return lastLap_; }
    // The best lap ever flown on this course with this profile.
    std::optional<double> BestLap() const { return bestLap_; }
    double CurrentLapTime() const;
    // The laps finished since the scene began, in order.
    const std::vector<double>& LapTimes() const { return lapTimes_; }
    // The last gate's split against the best lap, while there is one for it.
    std::optional<double> LastSplit() const { return lastSplit_; }

    const RaceCourseLeaderboard& Leaderboard() const { return leaderboard_; }
    // The best lap's ghost, when one has been flown.
    const RaceCourseGhost* BestGhost() const { return ghost_ ? &*ghost_ : nullptr; }
    // The lap raced against: a lap another pilot shared, once one was taken in for this course,
    // else the best lap's ghost. Null while there is neither.
    const RaceCourseGhost* RacedGhost() const;
    // The pilot of the shared lap raced against; empty while the ghost is the player's own.
    const std::string& GhostPilot() const { return rivalPilot_; }
    // Where the raced lap's racer was at this moment of the lap under way.
    std::optional<RaceCourseGhost::Pose> GhostPose() const;

    // The leaderboard and the ghost of a course as stored, whether or not it is open: a course
    // is named by its scene and its object.
    static RaceCourseLeaderboard StoredLeaderboard(const Preferences& prefs, std::string_view scene,
                                                   std::string_view course);
    static std::string LeaderboardKey(std::string_view scene, std::string_view course);
    static std::string GhostKey(std::string_view scene, std::string_view course);
    // A shared lap taken in for the course, and the name of its pilot.
    static std::string RivalGhostKey(std::string_view scene, std::string_view course);
    static std::string RivalPilotKey(std::string_view scene, std::string_view course);

    // "m:ss.cc", rounded to the hundredth.
    static std::string FormatTime(double seconds);
    // "+0.42", "-1.05": seconds to the hundredth, always signed.
    static std::string FormatSplit(double seconds);
    static std::string LocalDate();

private:
    Sequence TrackLapTime();
    void ShowLapTime();
    void ShowGateCounter();
    void ShowLapList();
    double Now() const;
    void CollectGates();
    void LoadRecords();
    void GatePassed(int gate, double now);
    void LapFinished(double lap);

    std::vector<Ref<RaceGate>> gates_;
    int nextGate_ = 0;
    int lapCount_ = 0;
    bool lapRunning_ = false;
    double lapStart_ = 0.0;
    double lapEndedAt_ = -1.0;
    std::optional<double> lastLap_;
    std::optional<double> bestLap_;
    std::vector<double> lapTimes_;
    std::optional<double> lastSplit_;
    double splitShownAt_ = -1.0;
    RaceCourseLeaderboard leaderboard_;
    std::optional<RaceCourseGhost> ghost_;
    std::optional<RaceCourseGhost> rival_;
    std::string rivalPilot_;
    bool recordsLoaded_ = false;
    // The lap under way, recorded as it is flown.
    Ref<GameObject> racer_;
    RaceCourseGhost recording_;
    int stepsSinceSample_ = 0;
};

}  // namespace qd

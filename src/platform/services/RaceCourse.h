#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace qd {

class Collider;
class RaceGate;
class Text;

// A racing course: the gates are the children of this object that carry a RaceGate, flown in
// child order. Only the lit gate counts; flying through it lights the next. Passing gate 0
// starts the lap timer (the sequence "TrackLapTime"); coming round through gate 0 again ends
// the lap and starts the next one at once.
class RaceCourse : public Component {
public:
    // The lap-time label, set by the scene.
    Ref<Text> raceTime;
    // How long a finished lap's time stays on the label before the running time takes over.
    float lapTimeHold = 3.0f;

    void Awake() override;
    void Start() override;

    // Abandons the lap under way: gate counter to 0, the gates collected again, every gate dark
    // and then the first one lit. Finished laps and the best lap are kept.
    void RestartAtFirstGate();
    // Called by a gate when something flies into its opening.
    void GateEntered(RaceGate& gate, Collider& other);

    int NextGate() const { return nextGate_; }
    int GateCount() const { return static_cast<int>(gates_.size()); }
    int LapCount() const { return lapCount_; }
    bool LapRunning() const { return lapRunning_; }
    // Seconds, to physics-step precision.
    std::optional<double> LastLap() const { return lastLap_; }
    std::optional<double> BestLap() const { return bestLap_; }
    double CurrentLapTime() const;

    // "m:ss.cc", rounded to the hundredth.
    static std::string FormatTime(double seconds);

private:
    Sequence TrackLapTime();
    void ShowLapTime();
    double Now() const;
    void CollectGates();

    std::vector<Ref<RaceGate>> gates_;
    int nextGate_ = 0;
    int lapCount_ = 0;
    bool lapRunning_ = false;
    double lapStart_ = 0.0;
    double lapEndedAt_ = -1.0;
    std::optional<double> lastLap_;
    std::optional<double> bestLap_;
};

}  // namespace qd

#include "platform/core/Time.h"

#include <algorithm>

namespace qd {

void Time::BeginFrame(float unscaledSeconds) {
    unscaledSeconds = std::max(0.0f, unscaledSeconds);
    unscaledDeltaTime_ = unscaledSeconds;
    unscaledTime_ += unscaledSeconds;
    deltaTime_ = std::min(unscaledSeconds, maximumDeltaTime_) * timeScale_;
    time_ += deltaTime_;
    ++frameCount_;
}

int Time::FixedStepsDue() {
    // Steps are due while the physics clock lags the game clock by a whole step. The small
    // tolerance keeps 50 steps in every game second despite rounding of the frame times.
    int steps = 0;
    const double tolerance = fixedDeltaTime_ * 1e-4;
    double next = fixedTime_;
    while (next + fixedDeltaTime_ <= time_ + tolerance) {
        next += fixedDeltaTime_;
        ++steps;
    }
    return steps;
}

void Time::BeginFixedStep() {
    fixedTime_ += fixedDeltaTime_;
    ++fixedStepCount_;
    inFixedStep_ = true;
}

}  // namespace qd

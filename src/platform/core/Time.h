#pragma once

#include <cstdint>

namespace qd {

// The clocks of one application. Game time is scaled by the time scale; unscaled time is not.
// During a fixed step DeltaTime() is the step length, as physics code expects.
class Time {
public:
    float DeltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    float FixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    // Longest frame the game will simulate; a longer stall is cut to this so that the fixed
    // steps cannot pile up.
    float MaximumDeltaTime() const { return maximumDeltaTime_; }
    void SetMaximumDeltaTime(float seconds) { maximumDeltaTime_ = seconds; }

    double TimeSinceStart() const { return time_; }                  // scaled game time
    double UnscaledTimeSinceStart() const { return unscaledTime_; }  // running time of the application
    double TimeSinceSceneLoad() const { return time_ - sceneLoadTime_; }
    double FixedTime() const { return fixedTime_; }
    std::uint64_t FrameCount() const { return frameCount_; }
    std::uint64_t FixedStepCount() const { return fixedStepCount_; }
    bool InFixedStep() const { return inFixedStep_; }

    // Driven by the application's frame loop.
    void BeginFrame(float unscaledSeconds);
    // How many fixed steps this frame calls for (the accumulator keeps the remainder).
    int FixedStepsDue();
    void BeginFixedStep();
    void EndFixedStep() { inFixedStep_ = false; }
    void MarkSceneLoad() { sceneLoadTime_ = time_; }

private:
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1.0f;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double fixedTime_ = 0.0;
    double sceneLoadTime_ = 0.0;
    std::uint64_t frameCount_ = 0;
    std::uint64_t fixedStepCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace qd

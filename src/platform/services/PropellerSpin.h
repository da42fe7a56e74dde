#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class GameObject;

// Turns the drone's propellers about their own up axes with the throttle while the motors run.
// Disabled, or with the motors stopped, they stand still where they are. While they turn, the
// blur discs show the sweep of the blades.
class PropellerSpin : public Component {
public:
    std::vector<Ref<GameObject>> propellers;
    // Shown exactly while the propellers turn.
    std::vector<Ref<GameObject>> blurs;
    // 0..1; no function reads as idle.
    std::function<float()> throttle;
    // Whether the motors run; no function reads as running.
    std::function<bool()> running;
    // Visual speeds, kept low enough for the eye to follow rather than what the motors do.
    float idleRpm = 1500.0f;
    float maxRpm = 12000.0f;
    // +1 or -1 per propeller; where missing, the propellers alternate starting with +1.
    std::vector<float> directions;

    void Update() override;
    void OnDisable() override;

    float CurrentRpm() const;
    float Direction(std::size_t index) const;
    bool Turning() const { return IsEnabled() && (!running || running()); }

private:
    void ShowBlurs(bool shown);
};

}  // namespace qd

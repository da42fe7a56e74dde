#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class GameObject;

// Turns the drone's propellers about their own up axes with the throttle. Disabled, they stop
// where they are.
class PropellerSpin : public Component {
public:
    std::vector<Ref<GameObject>> propellers;
    // 0..1; no function reads as idle.
    std::function<float()> throttle;
    // Visual speeds, kept low enough for the eye to follow rather than what the motors do.
    float idleRpm = 1500.0f;
    float maxRpm = 12000.0f;
    // +1 or -1 per propeller; where missing, the propellers alternate starting with +1.
    std::vector<float> directions;

    void Update() override;

    float CurrentRpm() const;
    float Direction(std::size_t index) const;
};

}  // namespace qd

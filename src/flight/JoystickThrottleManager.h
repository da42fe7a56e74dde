#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class DroneMovementAcro;
class PilotLink;
class Image;

// Two bars for an acro-model drone: the throttle stick, and what the throttle curve makes of it.
class JoystickThrottleManager : public Component {
public:
    std::string description;  // authoring note
    // Left empty on a flying screen, which is made before the drone: then the player's drone's
    // model, whenever it has one.
    Ref<DroneMovementAcro> dms;
    Ref<Image> motorThrottle;
    Ref<Image> joystickYAxis;
    float maxHeight = 200.0f;  // bar height at a value of 1, in user-interface units

    void Start() override;
    void Update() override;

private:
    Ref<PilotLink> pilot;
};

}  // namespace qd

#pragma once

#include <string>

#include "pilot/PilotLink.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

namespace qd {

class Rigidbody;
class Text;

// Total and vertical speed of a body in km/h, or in mph when the player chose imperial units,
// the vertical one coloured by its sign.
class SpeedManager : public Component {
public:
    std::string description;
    // The body whose speed is shown; when none is set, the player's drone.
    Ref<Rigidbody> trackingObject;
    Ref<Text> droneVelocity;
    Ref<Text> droneYVelocity;
    // Names the unit both figures are in, when the screen has such a caption.
    Ref<Text> unitCaption;
    Color positiveNumberColor{0.3f, 1.0f, 0.4f, 1.0f};
    Color negativeNumberColor{1.0f, 0.45f, 0.35f, 1.0f};

    void LateUpdate() override;

private:
    // Found once and kept: the speed is shown every frame.
    Ref<PilotLink> pilot_;
};

}  // namespace qd

#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"

namespace qd {

class Camera;
class EventSystem;

// The head's gaze in a window: the mouse pointer. Aiming, the object's forward runs through the
// pointer as the camera `view` shows it, so that what lies under the pointer is what the gaze
// meets (the menu's gaze button). Looking, the object turns with the pointer's distance from the
// middle of the window, up to `maxYaw` at the side edges and `maxPitch` at the top and bottom
// (looking round from the drone), holding still while the mouse flies an on-screen stick or
// presses a button; where the machine or the gamepad has a gyroscope, the head also turns as
// the device does (a phone in a viewer), from where it was when the scene started. It sets its
// local rotation, so it turns with its parent; the pointer's look turns about the world's
// vertical and adds no roll, so a head turned under a camera tilted up keeps the horizon level.
class PointerGaze : public Component {
public:
    enum class Mode { Aim, Look };

    Mode mode = Mode::Aim;
    Ref<Camera> view;      // aiming: the camera whose picture the pointer is over
    float maxYaw = 70.0f;  // looking, degrees
    float maxPitch = 45.0f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // Looking: the head set on its parent as the parent stands now. The rig that moves the parent
    // after the frame's updates calls it again.
    void Face();

private:
    Ref<EventSystem> events_;
    // Looking: the turn the gyroscope has made since the start, and the pointer's last look, degrees.
    Quaternion turned_ = Quaternion::Identity();
    float pointedYaw_ = 0.0f, pointedPitch_ = 0.0f;
};

}  // namespace qd

#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class Camera;
class PointerGaze;
class PilotLink;

// The VR variant's view: whichever camera set the scene controller shows is drawn twice side by
// side, once for each eye, for a phone viewer or a headset's mirror. The rig takes the pose, lens
// and culling mask of the shown set's camera after everything has moved, and switches that camera off so
// that only the eyes draw; its `head` child turns with the player's gaze and carries the eyes,
// half the eye spacing to either side.
class StereoRig : public Component {
public:
    Ref<Camera> leftEye;        // draws the left half of the screen
    Ref<Camera> rightEye;       // and the right
    Ref<PointerGaze> gaze;      // the head's, set again once the rig has moved
    float eyeSpacing = 0.064f;  // metres

    void Start() override;
    void LateUpdate() override;

    // The camera the eyes took their view from last, null while no set is shown.
    const Camera* Source() const { return source_.Get(); }

private:
    void PlaceEyes();

    Ref<PilotLink> pilot;
    Ref<Camera> source_;
};

}  // namespace qd

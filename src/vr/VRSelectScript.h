#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/physics/RaycastHit.h"

namespace qd {

class Image;

// The gaze button of the VR variant, on the head: looking at an object tagged "Respawn" fills a
// ring (one for each eye) in 2 seconds, and a full ring loads the VR scene 2 seconds later.
// Looking away empties the ring.
class VRSelectScript : public Component {
public:
    static constexpr std::string_view kVrScene = "_Drone_VR";
    static constexpr std::string_view kButtonTag = "Respawn";

    Ref<Image> circleLoad_left;
    Ref<Image> circleLoad_right;

    void Update() override;
    Sequence LoadLevel(std::string levelName);

    float ButtonFill() const { return buttonFill; }

private:
    RaycastHit hit;
    float buttonFill = 0.0f;
};

}  // namespace qd

#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class DroneController;

// Keeps an on-board view level in pitch during stable flight; in acro it follows the drone.
class GimbalCamera : public Component {
public:
    Ref<GameObject> t;  // whose attitude is followed
    Ref<DroneController> dc;

    void LateUpdate() override;
};

}  // namespace qd

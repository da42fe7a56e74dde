#pragma once

#include "flight/CameraScript.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

// Turns a fixed camera towards the player's drone.
class PlayerCameraLookAt : public Component {
public:
    Ref<CameraScript> cs;

    void Update() override;
};

}  // namespace qd

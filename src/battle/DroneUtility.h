#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace qd {

class DroneController;

// Two references the drone template keeps at hand: its flight model and its weapon mount.
class DroneUtility : public Component {
public:
    Ref<DroneController> dc;
    Ref<GameObject> WeaponHolder;
};

}  // namespace qd

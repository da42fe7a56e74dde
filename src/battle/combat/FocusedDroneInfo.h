#pragma once

#include "platform/core/Ref.h"

namespace qd {

class DroneNetwork;

// What the target test found: the enemy the gun should point at (none when no enemy qualifies)
// and whether it lies inside the gun's accuracy cone, so that firing is worth it.
struct FocusedDroneInfo {
    Ref<DroneNetwork> obj;
    bool shoot = false;
};

}  // namespace qd

#pragma once

#include "platform/math/Vector3.h"

namespace qd {

// Where the player's ears are, in world axes.
struct ListenerPose {
    Vector3 position;
    Vector3 forward = Vector3::Forward();
    Vector3 up = Vector3::Up();
};

}  // namespace qd

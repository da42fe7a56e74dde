#pragma once

#include "platform/math/Vector3.h"

namespace qd {

class Collider;

struct Collision {
    Collider* collider = nullptr;  // the other side
    Vector3 relativeVelocity;
    Vector3 point;
    Vector3 normal;
};

}  // namespace qd

#pragma once

#include "platform/math/Vector3.h"

namespace qd {

class Collider;
class Rigidbody;

struct RaycastHit {
    float distance = 0.0f;  // metres from the ray's origin
    Vector3 point;
    Vector3 normal;  // unit, facing the ray
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, if any
};

}  // namespace qd

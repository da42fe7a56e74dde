#pragma once

#include "platform/math/Vector3.h"

namespace qd {

class Collider;

// What a component hears when a contact of its object (or of its body) begins.
struct Collision {
    Collider* collider = nullptr;  // the other side
    Vector3 relativeVelocity;      // this side's body velocity minus the other's, as they met
    Vector3 point;                 // a point of the contact, in world space
    Vector3 normal;                // unit, pointing from the other side towards this one
};

}  // namespace qd

#pragma once

// Private to the physics backend. Every Bullet collision object of ours carries one of these as
// its user pointer, so that the pair filter, the ray callback and the contact scan can tell what
// the object stands for without any lookup.

namespace qd {

struct BodyState;
struct ColliderState;

struct ObjectTag {
    BodyState* body = nullptr;          // the body the object moves with; null for a static collider
    ColliderState* collider = nullptr;  // the collider owning the object; null for a body's compound
    int layer = 0;
    bool trigger = false;
    bool dynamic = false;  // moved by forces: part of a body that is not kinematic
};

}  // namespace qd

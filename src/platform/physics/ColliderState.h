#pragma once

// Private to the physics backend: what the world keeps for one registered collider.

#include <cstdint>
#include <memory>

#include "platform/physics/BuiltShape.h"
#include "platform/physics/ObjectTag.h"

namespace qd {

class GameObject;
class Transform;
struct BodyState;

struct ColliderState {
    enum class Mode {
        Detached,  // not in the Bullet world (just registered, or its body went away)
        Child,     // a child shape of its body's compound
        Own        // its own collision object: a static collider, or a trigger riding on a body
    };

    // What the per-step scan of the statics reads comes first, in one cache line.
    Transform* transform = nullptr;
    GameObject* gameObject = nullptr;
    std::uint64_t poseVersion = 0;
    // Local versions along the chain from this collider up to its body's object when `local` was
    // taken: while they stand, the body moving does not move the collider relative to it.
    std::uint64_t chainVersion = 0;
    ObjectTag tag;
    Collider* component = nullptr;
    std::uint32_t id = 0;  // never reused, so contact pairs never mix up old and new colliders
    Mode mode = Mode::Detached;
    BodyState* body = nullptr;
    BuiltShape built;
    Vector3 builtScale;
    bool shapeDirty = true;
    bool pending = false;                                // waits in the world's list of colliders to place
    std::unique_ptr<btCollisionObject> collisionObject;  // Mode::Own only
    // Pose of the shape in the body object's frame (attached colliders).
    btTransform local = btTransform::getIdentity();
};

}  // namespace qd

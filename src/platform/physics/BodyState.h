#pragma once

// Private to the physics backend: what the world keeps for one registered rigid body.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/ObjectTag.h"

namespace qd {

class GameObject;
class Rigidbody;
struct ColliderState;

struct BodyState {
    Rigidbody* component = nullptr;
    GameObject* gameObject = nullptr;
    std::uint32_t id = 0;
    ObjectTag tag;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    // The centre-of-mass frame (principal axes) in the object's frame; Bullet's body transform is
    // the object's pose times this.
    btTransform offset = btTransform::getIdentity();
    btTransform offsetInverse = btTransform::getIdentity();
    btVector3 inertiaPerKg{0.1f, 0.1f, 0.1f};
    std::vector<ColliderState*> colliders;  // attached: compound children and riding triggers
    std::vector<ColliderState*> solids;     // in compound child order
    btVector3 velocityBefore{0, 0, 0};      // at the start of the last step, for impact speeds
    std::uint64_t poseVersion = 0;
    bool shapeDirty = true;
    // The trigger objects riding on the body were moved but their broadphase boxes not yet renewed.
    bool riderBoxesStale = false;
    btTransform poseBefore = btTransform::getIdentity();  // where the body stood before this step
    bool inWorld = false;

    btTransform ObjectPose() const { return body->getWorldTransform() * offsetInverse; }
    // Inertia tensor about the centre of mass, in world axes.
    btMatrix3x3 WorldInertia(float mass) const {
        const btMatrix3x3& r = body->getWorldTransform().getBasis();
        return r.scaled(inertiaPerKg * mass) * r.transpose();
    }
};

}  // namespace qd

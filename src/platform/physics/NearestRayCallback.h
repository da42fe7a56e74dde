#pragma once

// Private to the physics backend: keeps the nearest hit of a ray that counts for our rules
// (no triggers, the layer mask, no collider whose volume holds the ray's origin).

#include <btBulletDynamicsCommon.h>

namespace qd {

struct ColliderState;

class NearestRayCallback : public btCollisionWorld::RayResultCallback {
public:
    NearestRayCallback(const btVector3& from, int layerMask) : from_(from), layerMask_(layerMask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override;

    ColliderState* Hit() const { return hit_; }
    const btVector3& Normal() const { return normal_; }

private:
    bool InMask(int layer) const { return (static_cast<unsigned>(layerMask_) >> layer) & 1u; }

    btVector3 from_;
    int layerMask_;
    ColliderState* hit_ = nullptr;
    btVector3 normal_{0, 0, 0};
};

}  // namespace qd

#include "platform/physics/NearestRayCallback.h"

#include "platform/core/GameObject.h"
#include "platform/physics/BodyState.h"
#include "platform/physics/ColliderState.h"

namespace qd {

bool NearestRayCallback::needsCollision(btBroadphaseProxy* proxy) const {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* tag = object ? static_cast<const ObjectTag*>(object->getUserPointer()) : nullptr;
    if (!tag || tag->trigger) return false;
    if (tag->collider) return InMask(tag->collider->gameObject->GetLayer());
    // A body's compound: its solids may sit on different layers, so they are judged one by one.
    if (!tag->body) return false;
    const BodyState& body = *tag->body;
    // A ray from inside a drone passes by all of it: when no solid of the body could count (each
    // off the mask or holding the origin, as the hits would be judged), its shapes' ray tests,
    // the dearest of a ray's, are left out.
    for (std::size_t i = 0; i < body.solids.size(); ++i) {
        const ColliderState& solid = *body.solids[i];
        if (!InMask(solid.gameObject->GetLayer())) continue;
        if (!solid.built.HasVolume() || int(i) >= body.compound->getNumChildShapes()) return true;
        const btTransform shapePose = object->getWorldTransform() * body.compound->getChildTransform(int(i));
        if (!solid.built.Contains(shapePose.invXform(from_))) return true;
    }
    return false;
}

btScalar NearestRayCallback::addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) {
    if (result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    const btCollisionObject* object = result.m_collisionObject;
    const auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
    ColliderState* collider = tag->collider;
    btTransform shapePose = object->getWorldTransform();
    if (!collider) {
        // Compound children report their index in the triangle slot.
        const int index = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        const auto& solids = tag->body->solids;
        if (index < 0 || index >= int(solids.size())) return m_closestHitFraction;
        collider = solids[std::size_t(index)];
        if (!InMask(collider->gameObject->GetLayer())) return m_closestHitFraction;
        shapePose = shapePose * tag->body->compound->getChildTransform(index);
    }
    if (collider->built.HasVolume() && collider->built.Contains(shapePose.invXform(from_))) return m_closestHitFraction;

    m_closestHitFraction = result.m_hitFraction;
    m_collisionObject = object;
    hit_ = collider;
    normal_ =
        normalInWorldSpace ? result.m_hitNormalLocal : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    if (normal_.length2() > 0) normal_.normalize();
    return m_closestHitFraction;
}

}  // namespace qd

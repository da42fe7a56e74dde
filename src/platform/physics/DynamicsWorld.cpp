#include "platform/physics/DynamicsWorld.h"

namespace qd {

namespace {

// Nearest solid the sphere runs into, judged by the same pair filter as the contacts.
class SweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SweepCallback(btCollisionObject& self, const btVector3& from, const btVector3& to, btOverlappingPairCache& pairs,
                  btScalar closing)
        : ClosestConvexResultCallback(from, to), self_(self), pairs_(pairs), closing_(closing) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (other == &self_ || !other->hasContactResponse()) return false;
        return pairs_.needsBroadphaseCollision(proxy, self_.getBroadphaseHandle());
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btVector3 motion = m_convexToWorld - m_convexFromWorld;
        // For a sphere the true normal runs from the hit point to its centre; Bullet's own normal
        // is unreliable against terrain triangles.
        btVector3 normal = m_convexFromWorld + motion * result.m_hitFraction - result.m_hitPointLocal;
        if (!normalInWorldSpace || normal.length2() < btScalar(1e-8)) {
            normal = normalInWorldSpace ? result.m_hitNormalLocal
                                        : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        }
        if (normal.length2() > 0) normal.normalize();
        // Sliding along a surface or leaving it is the discrete contacts' business.
        if (normal.dot(motion) >= -closing_) return 1;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

private:
    btCollisionObject& self_;
    btOverlappingPairCache& pairs_;
    btScalar closing_;  // least motion into a surface, per step, that the sweep acts on
};

}  // namespace

void DynamicsWorld::integrateTransforms(btScalar timeStep) {
    starts_.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject() || body->getCcdSquareMotionThreshold() == 0) continue;
        if ((body->getLinearVelocity() * timeStep).length2() <= body->getCcdSquareMotionThreshold()) continue;
        starts_.emplace_back(body, body->getWorldTransform());
    }
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
    for (auto& [body, start] : starts_) Sweep(*body, start);
}

void DynamicsWorld::updateAabbs() {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isActive()) updateSingleAabb(body);
    }
}

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
    // Our bodies never change between kinematic and dynamic while in the world (they are taken
    // out and put back), so the bodies list is complete.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isKinematicObject() && body->getActivationState() != ISLAND_SLEEPING) body->saveKinematicState(timeStep);
    }
}

void DynamicsWorld::Sweep(btRigidBody& body, const btTransform& start) {
    const btVector3 from = start.getOrigin();
    const btVector3 to = body.getWorldTransform().getOrigin();
    SweepCallback callback(body, from, to, *getPairCache(), getDispatchInfo().m_allowedCcdPenetration);
    const btSphereShape sphere(body.getCcdSweptSphereRadius());
    // No allowed penetration: the sphere stops where it touches, not where its centre would.
    convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to),
                    callback, 0);
    if (!callback.hasHit() || callback.m_closestHitFraction >= 1) return;
    // Only the travel of the centre is cut short. The turn is kept whole: a body that struck
    // with one edge must still swing its other edge down onto the surface, or it would hang
    // there frozen, its fall never answered by a contact.
    btTransform stopped = body.getWorldTransform();
    stopped.setOrigin(from + (to - from) * callback.m_closestHitFraction);
    body.proceedToTransform(stopped);
}

}  // namespace qd

#include "platform/physics/DynamicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <new>

namespace qd {

// Bullet's island bookkeeping walks every collision object twice a step: it numbers the moving
// ones in world order and stamps every static or kinematic one with the same values again (no
// island, no solver companion, a whole hit fraction). Once a walk has stamped them all, nothing
// but adding and removing objects changes those values, so until then this one walks only the
// world's non-static rigid bodies, in world order, and leaves every object as Bullet's walk would.
class IslandManager final : public btSimulationIslandManager {
public:
    explicit IslandManager(const btAlignedObjectArray<btRigidBody*>& bodies) : bodies_(bodies) {}

    void Changed() { settled_ = false; }

    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
        walkAll_ = !settled_;
        if (walkAll_) {
            btSimulationIslandManager::updateActivationState(world, dispatcher);
            return;
        }
        moving_.clear();
        for (int i = 0; i < bodies_.size(); ++i) moving_.push_back(bodies_[i]);
        std::sort(moving_.begin(), moving_.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
            return a->getWorldArrayIndex() < b->getWorldArrayIndex();
        });
        int index = 0;
        for (btCollisionObject* object : moving_) {
            if (!object->isStaticOrKinematicObject()) object->setIslandTag(index++);
            object->setCompanionId(-1);
            object->setHitFraction(btScalar(1));
        }
        initUnionFind(index);
        findUnions(dispatcher, world);
    }

    void storeIslandActivationState(btCollisionWorld* world) override {
        if (walkAll_) {
            btSimulationIslandManager::storeIslandActivationState(world);
            settled_ = OnlyBodiesMove(*world);
            return;
        }
        int index = 0;
        for (btCollisionObject* object : moving_) {
            if (!object->isStaticOrKinematicObject()) {
                object->setIslandTag(getUnionFind().find(index));
                getUnionFind().getElement(index).m_sz = object->getWorldArrayIndex();
                object->setCompanionId(-1);
                ++index;
            } else {
                object->setIslandTag(-1);
                object->setCompanionId(-2);
            }
        }
    }

private:
    // Whether the bodies are all the world's moving objects, so that they are all a walk of their
    // own needs to number.
    bool OnlyBodiesMove(const btCollisionWorld& world) const {
        int moving = 0;
        for (int i = 0; i < world.getNumCollisionObjects(); ++i)
            moving += world.getCollisionObjectArray()[i]->isStaticOrKinematicObject() ? 0 : 1;
        int bodies = 0;
        for (int i = 0; i < bodies_.size(); ++i) bodies += bodies_[i]->isStaticOrKinematicObject() ? 0 : 1;
        return moving == bodies;
    }

    const btAlignedObjectArray<btRigidBody*>& bodies_;  // the world's non-static rigid bodies
    std::vector<btCollisionObject*> moving_;            // this step's, in world order
    bool settled_ = false;  // every static and kinematic object holds what a walk would give it
    bool walkAll_ = true;   // this step walks every object
};

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                             btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {
    // Bullet's own manager, made by the base, gives way to ours; the base frees whichever it has.
    if (m_ownsIslandManager) {
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
    }
    islands_ = new (btAlignedAlloc(sizeof(IslandManager), 16)) IslandManager(m_nonStaticRigidBodies);
    m_islandManager = islands_;
    m_ownsIslandManager = true;
}

void DynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    islands_->Changed();
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* object) {
    islands_->Changed();
    btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void DynamicsWorld::addRigidBody(btRigidBody* body) {
    islands_->Changed();
    btDiscreteDynamicsWorld::addRigidBody(body);
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    islands_->Changed();
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    islands_->Changed();
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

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
            normal = normalInWorldSpace
                         ? result.m_hitNormalLocal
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
        if (body->isKinematicObject() && body->getActivationState() != ISLAND_SLEEPING)
            body->saveKinematicState(timeStep);
    }
}

void DynamicsWorld::Sweep(btRigidBody& body, const btTransform& start) {
    const btVector3 from = start.getOrigin();
    const btVector3 to = body.getWorldTransform().getOrigin();
    SweepCallback callback(body, from, to, *getPairCache(), getDispatchInfo().m_allowedCcdPenetration);
    const btSphereShape sphere(body.getCcdSweptSphereRadius());
    // No allowed penetration: the sphere stops where it touches, not where its centre would.
    convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                    btTransform(btQuaternion::getIdentity(), to), callback, 0);
    if (!callback.hasHit() || callback.m_closestHitFraction >= 1) return;
    // Only the travel of the centre is cut short. The turn is kept whole: a body that struck
    // with one edge must still swing its other edge down onto the surface, or it would hang
    // there frozen, its fall never answered by a contact.
    btTransform stopped = body.getWorldTransform();
    stopped.setOrigin(from + (to - from) * callback.m_closestHitFraction);
    body.proceedToTransform(stopped);
}

}  // namespace qd

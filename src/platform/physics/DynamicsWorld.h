#pragma once

// Private to the physics backend: Bullet's world with a correction a small, fast drone needs.
// Bullet only sweeps bodies whose shape is convex, and every body of ours is a compound (so
// that its colliders can sit anywhere on it). This world sweeps a sphere along the path of
// each fast body itself and stops the body where the sphere first meets something solid, so
// that a drone at racing speed cannot skip through a thin obstacle between two steps.
// Terrain contacts have their own algorithm (TerrainContactAlgorithm).
// It also walks only the moving bodies where Bullet walks every object of the map each step:
// statics sleep and are re-boxed by whoever moves them, and so are the triggers riding a body;
// and the simulation islands are stamped on every object only after the world's objects change.

#include <btBulletDynamicsCommon.h>

#include <utility>
#include <vector>

namespace qd {

class IslandManager;

class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* configuration);

    // Every way in and out of the world, so that the islands know when to walk all objects again.
    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;

protected:
    void integrateTransforms(btScalar timeStep) override;
    void updateAabbs() override;
    void saveKinematicState(btScalar timeStep) override;

private:
    void Sweep(btRigidBody& body, const btTransform& start);

    std::vector<std::pair<btRigidBody*, btTransform>> starts_;
    IslandManager* islands_ = nullptr;  // owned by the base, as its own would be
};

}  // namespace qd

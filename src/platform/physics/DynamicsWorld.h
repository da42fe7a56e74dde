#pragma once

// Private to the physics backend: Bullet's world with two corrections a small, thin, fast drone
// needs.
// - Bullet only sweeps bodies whose shape is convex, and every body of ours is a compound (so
//   that its colliders can sit anywhere on it). This world sweeps a sphere along the path of
//   each fast body itself and stops the body where the sphere first meets something solid, so
//   that a drone at racing speed cannot skip through a thin obstacle between two steps.
// - A heightfield's triangles have no thickness, and a thin body that lands on an edge can end
//   up with contacts that push it down through them. Terrain only has an upper side, so every
//   terrain contact is turned to the surface normal under it before the solver runs.

#include <btBulletDynamicsCommon.h>

#include <utility>
#include <vector>

namespace qd {

class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void solveConstraints(btContactSolverInfo& solverInfo) override;
    void integrateTransforms(btScalar timeStep) override;

private:
    void Sweep(btRigidBody& body, const btTransform& start);

    std::vector<std::pair<btRigidBody*, btTransform>> starts_;
};

}  // namespace qd

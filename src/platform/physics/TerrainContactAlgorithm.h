#pragma once

// Private to the physics backend: contacts between a box, sphere or capsule and one of our
// heightfields. Bullet meets terrain triangle by triangle, and a triangle has no thickness: a
// thin body that lands on an edge fast enough ends up more than half inside, and the contacts
// then push it down through the ground. Terrain is a height function with only an upper side,
// so this tests points of the body against the surface under them instead: every contact
// points up out of the ground, however deep the body went.

#include <btBulletDynamicsCommon.h>

namespace qd {

class TerrainContactAlgorithm : public btActivatingCollisionAlgorithm {
public:
    TerrainContactAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                            const btCollisionObjectWrapper* body1, bool terrainFirst);
    ~TerrainContactAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
    }

    struct CreateFunc : public btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

private:
    btPersistentManifold* manifold_ = nullptr;
    bool ownManifold_ = false;
    bool terrainFirst_ = false;
};

}  // namespace qd

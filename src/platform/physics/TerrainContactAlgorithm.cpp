/*
 * Makes contacts between a heightfield and a box, sphere or capsule by checking chosen points of
 * the body against the ground beneath them. processCollision finds the terrain through the
 * object's user pointer, brings the body into the terrain's frame and hands its points to
 * PointTester, which looks up height and normal and adds contacts to Bullet's result. Either side
 * may be the terrain, so terrainFirst_ decides both which wrapper is which and which way the
 * contact normal is given. The manifold is kept between calls.
 */
#include "platform/physics/TerrainContactAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <new>

#include "platform/physics/ColliderState.h"

namespace qd {

namespace {

const BuiltShape* TerrainOf(const btCollisionObject* object) {
    // The cast relies on the user pointer being either null or an ObjectTag. The shape returned
    // still belongs to the collider's state.
    const auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
    if (!tag || !tag->collider || tag->collider->built.kind != ColliderShape::Heightfield) return nullptr;
    return &tag->collider->built;
}

// Tests points of the body (terrain frame) against the surface under them.
class PointTester {
public:
    PointTester(const BuiltShape& terrain, const btTransform& terrainPose, btManifoldResult& result, bool terrainFirst,
                btScalar reach)
        : terrain_(terrain),
          pose_(terrainPose),
          result_(result),
          terrainFirst_(terrainFirst),
          reach_(reach),
          flat_(terrain.grid.CellX() * terrain.grid.CellZ()) {}

    // A point of a box: true when it touches or nearly does (and is then added as a contact).
    bool Point(const btVector3& point) const {
        btScalar height;
        btVector3 normal;
        if (!terrain_.SurfaceAt(point.x(), point.z(), height, normal)) return false;
        // Negative once the point is under the surface; such a point skips the reach test and is
        // kept at any depth. On a 45° slope with 1 by 1 cells, 0.03 above with a reach of 0.02
        // compares 0.0009 with 0.0008 and is dropped.
        const btScalar above = point.y() - height;
        // Distance to the triangle's plane is above · normal.y; compared squared, so that
        // points well clear of the ground cost no square root.
        if (above > 0 && above * above * flat_ * flat_ > reach_ * reach_ * normal.length2()) return false;
        normal.normalize();
        Add(point, normal, above * normal.y());
        return true;
    }

    // The lowest point of a sphere.
    void Sphere(const btVector3& centre, btScalar radius) const {
        btScalar height;
        btVector3 normal;
        if (!terrain_.SurfaceAt(centre.x(), centre.z(), height, normal)) return;
        normal.normalize();
        // Measured to the plane of the triangle straight below the centre: on level ground, a
        // centre 0.45 up with radius 0.5 gives -0.05, a penetration.
        const btScalar distance = (centre.y() - height) * normal.y() - radius;
        if (distance <= reach_) Add(centre - normal * radius, normal, distance);
    }

private:
    void Add(const btVector3& point, const btVector3& normal, btScalar distance) const {
        const btVector3 up = pose_.getBasis() * normal;
        const btVector3 onBody = pose_ * point;
        // Bullet expects the normal to point from the second object towards the first, and the
        // point to lie on the second. With the terrain first, that is the body's own point and a
        // downward normal; otherwise it is the point moved along the normal onto the ground.
        if (terrainFirst_) {
            result_.addContactPoint(-up, onBody, distance);
        } else {
            result_.addContactPoint(up, onBody - up * distance, distance);
        }
    }

    const BuiltShape& terrain_;
    const btTransform& pose_;
    btManifoldResult& result_;
    bool terrainFirst_;
    btScalar reach_;
    btScalar flat_;  // the y of every unnormalised triangle normal
};

}  // namespace

TerrainContactAlgorithm::TerrainContactAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1, bool terrainFirst)
    : btActivatingCollisionAlgorithm(info, body0, body1), manifold_(info.m_manifold), terrainFirst_(terrainFirst) {}

TerrainContactAlgorithm::~TerrainContactAlgorithm() {
    // A manifold passed in through the construction info belongs to the caller; only one made in
    // processCollision is released.
    if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
}

void TerrainContactAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                               const btCollisionObjectWrapper* body1, const btDispatcherInfo&,
                                               btManifoldResult* resultOut) {
    const btCollisionObjectWrapper* bodyWrap = terrainFirst_ ? body1 : body0;
    const btCollisionObjectWrapper* terrainWrap = terrainFirst_ ? body0 : body1;
    const BuiltShape* terrain = TerrainOf(terrainWrap->getCollisionObject());
    if (!terrain) return;
    // Made on the first call and then reused, so that Bullet can match contacts from one step to
    // the next.
    if (!manifold_) {
        manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
        ownManifold_ = true;
    }
    // Has to precede the tests, because adding a contact writes into this manifold.
    resultOut->setPersistentManifold(manifold_);

    const btTransform& terrainPose = terrainWrap->getWorldTransform();
    // Maps the body's local points into the terrain's frame, the one SurfaceAt works in.
    const btTransform toTerrain = terrainPose.inverseTimes(bodyWrap->getWorldTransform());
    const PointTester tester(*terrain, terrainPose, *resultOut, terrainFirst_,
                             manifold_->getContactBreakingThreshold());
    const btCollisionShape* shape = bodyWrap->getCollisionShape();
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            // The margin is part of the box's real size; without it the tested corners would lie
            // inside the true ones.
            const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            auto at = [&](int x, int y, int z) {
                return toTerrain * btVector3(half.x() * btScalar(x), half.y() * btScalar(y), half.z() * btScalar(z));
            };
            int corners = 0;
            for (int x : {-1, 1}) {
                for (int y : {-1, 1}) {
                    for (int z : {-1, 1}) corners += tester.Point(at(x, y, z)) ? 1 : 0;
                }
            }
            // A body lying on three corners or more is held. Otherwise a crest may be pushing into
            // an edge or a face: try their middles too.
            if (corners < 3) {
                for (int x = -1; x <= 1; ++x) {
                    for (int y = -1; y <= 1; ++y) {
                        for (int z = -1; z <= 1; ++z) {
                            // One zero marks the 12 edge middles and two zeros the 6 face middles.
                            // No zeros would be a corner, already tested, and three the box's
                            // centre.
                            const int zeros = (x == 0) + (y == 0) + (z == 0);
                            if (zeros == 1 || zeros == 2) tester.Point(at(x, y, z));
                        }
                    }
                }
            }
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE:
            tester.Sphere(toTerrain.getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius());
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* capsule = static_cast<const btCapsuleShape*>(shape);
            btVector3 axis(0, 0, 0);
            // Half the distance between the cap centres, so t = -1 and 1 test the two caps and t =
            // 0 a sphere in the middle, which can catch a crest between them.
            axis[capsule->getUpAxis()] = capsule->getHalfHeight();
            for (btScalar t : {btScalar(-1), btScalar(0), btScalar(1)})
                tester.Sphere(toTerrain * (axis * t), capsule->getRadius());
            break;
        }
        default:
            break;
    }
    // Updates the kept contacts to the current poses and drops those that have come apart. A
    // manifold owned by someone else is left for its owner to refresh.
    if (ownManifold_) resultOut->refreshContactPoints();
}

btCollisionAlgorithm* TerrainContactAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    // The memory comes from the dispatcher, which also takes it back, hence the placement new.
    // m_swapped becomes terrainFirst_, so it must be set on the function registered for pairs with
    // the terrain first.
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TerrainContactAlgorithm));
    return new (memory) TerrainContactAlgorithm(info, body0, body1, m_swapped);
}

}  // namespace qd

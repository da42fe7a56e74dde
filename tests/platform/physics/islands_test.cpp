// The physics world's own island walk against Bullet's: the same numbering of the moving bodies,
// the same stamps on every object, through adds, removals and bodies turning kinematic.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <new>
#include <vector>

#include "platform/physics/DynamicsWorld.h"

namespace qd {
namespace {

// The physics world as it is but for its islands, which Bullet's own manager walks.
class StockIslandsWorld : public DynamicsWorld {
public:
    StockIslandsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                      btCollisionConfiguration* configuration)
        : DynamicsWorld(dispatcher, broadphase, solver, configuration) {
        // The manager lives in memory from btAlignedAlloc, so it is destroyed by an explicit
        // destructor call and then freed with btAlignedFree. Its replacement has to be allocated
        // the same way, because the base world tears it down with the same two steps.
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
        m_islandManager = new (btAlignedAlloc(sizeof(btSimulationIslandManager), 16)) btSimulationIslandManager();
    }
    // Past the world's own ways in and out, which tell its manager, gone here.
    // NOLINTBEGIN(bugprone-parent-virtual-call): skipping our world's overrides is the point
    void addCollisionObject(btCollisionObject* object, int group, int mask) override {
        btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    }
    void removeCollisionObject(btCollisionObject* object) override {
        btDiscreteDynamicsWorld::removeCollisionObject(object);
    }
    // Bullet chooses the group and mask here and then calls the virtual addCollisionObject, which
    // lands in the override above and so also skips the world's own version.
    void addRigidBody(btRigidBody* body) override { btDiscreteDynamicsWorld::addRigidBody(body); }
    void addRigidBody(btRigidBody* body, int group, int mask) override {
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    }
    void removeRigidBody(btRigidBody* body) override { btDiscreteDynamicsWorld::removeRigidBody(body); }
    // NOLINTEND(bugprone-parent-virtual-call)
};

// One Bullet world and everything it runs on.
template <class World>
struct Rig {
    // The world keeps pointers to these four parts, so they have to stay declared ahead of it:
    // members are built in this order and destroyed in reverse.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world{&dispatcher, &broadphase, &solver, &configuration};
    // Only ever appended to, so an index keeps naming the same object after it leaves the world or
    // the world reorders its own array. The rounds below rely on this.
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    btCollisionObject& Static(btCollisionShape& shape, btVector3 at, int flags) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&shape);
        object->setCollisionFlags(flags);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world.addCollisionObject(object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        objects.push_back(std::move(object));
        return *objects.back();
    }
    btRigidBody& Body(btCollisionShape& shape, btVector3 at) {
        // There is no motion state, so the start pose is set directly on the body. The mass is
        // nonzero because Bullet treats a body of zero mass as static.
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &shape, btVector3(0.1f, 0.1f, 0.1f));
        auto body = std::make_unique<btRigidBody>(info);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world.addRigidBody(body.get());
        objects.push_back(std::move(body));
        return static_cast<btRigidBody&>(*objects.back());
    }
    // Runs the island part of a step without the solver, so nothing moves and contacts change only
    // when a test changes the objects. Detection refreshes the overlapping pairs,
    // updateActivationState numbers the moving bodies and unites those that overlap, and
    // storeIslandActivationState then writes the resulting tags onto the objects. The order
    // matters, since each call reads what the one before it left.
    void Walk() {
        world.performDiscreteCollisionDetection();
        btSimulationIslandManager& islands = *world.getSimulationIslandManager();
        islands.updateActivationState(&world, &dispatcher);
        islands.storeIslandActivationState(&world);
    }
};

template <class A, class B>
void ExpectSame(Rig<A>& stock, Rig<B>& ours, int round) {
    // The loop indexes both arrays by the stock count, so unequal counts must end this function
    // first. A failed ASSERT returns only from here; the calling test goes on to its next round.
    ASSERT_EQ(stock.world.getNumCollisionObjects(), ours.world.getNumCollisionObjects()) << round;
    for (int i = 0; i < stock.world.getNumCollisionObjects(); ++i) {
        // Objects are paired by their place in each world's array, so the comparison also needs
        // both worlds to reorder alike when something is removed.
        const btCollisionObject& s = *stock.world.getCollisionObjectArray()[i];
        const btCollisionObject& o = *ours.world.getCollisionObjectArray()[i];
        EXPECT_EQ(s.getIslandTag(), o.getIslandTag()) << "round " << round << ", object " << i;
        EXPECT_EQ(s.getCompanionId(), o.getCompanionId()) << "round " << round << ", object " << i;
        EXPECT_EQ(s.getHitFraction(), o.getHitFraction()) << "round " << round << ", object " << i;
    }
    // The union-find tables have one element per moving body. Equal tags alone would not show that
    // these agree as well.
    btUnionFind& su = stock.world.getSimulationIslandManager()->getUnionFind();
    btUnionFind& ou = ours.world.getSimulationIslandManager()->getUnionFind();
    ASSERT_EQ(su.getNumElements(), ou.getNumElements()) << round;
    for (int i = 0; i < su.getNumElements(); ++i) {
        EXPECT_EQ(su.getElement(i).m_id, ou.getElement(i).m_id) << "round " << round << ", element " << i;
        EXPECT_EQ(su.getElement(i).m_sz, ou.getElement(i).m_sz) << "round " << round << ", element " << i;
    }
}

TEST(IslandsTest, TheWorldsWalkLeavesEveryObjectAsBulletsOwnWalkWould) {
    btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    btSphereShape ball(0.6f);
    Rig<StockIslandsWorld> stock;
    Rig<DynamicsWorld> ours;
    // The change is a generic lambda because the two rigs differ in type. Each run creates or
    // touches that rig's own objects, so the same index means the matching object in both.
    auto both = [&](auto&& change) {
        change(stock);
        change(ours);
    };
    // Statics in a row, triggers riding along, and bodies of which some touch each other.
    both([&](auto& r) {
        // The indices used further down follow from this order: 0 to 29 are the static boxes, 30
        // to 32 the triggers and 33 to 37 the bodies.
        for (int i = 0; i < 30; ++i)
            r.Static(box, btVector3(2.0f * float(i), 0.0f, 0.0f), btCollisionObject::CF_STATIC_OBJECT);
        for (int i = 0; i < 3; ++i)
            r.Static(ball, btVector3(2.0f * float(i), 1.0f, 0.0f),
                     btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // The balls have radius 0.6 and stand 1 m apart, so neighbours overlap by 0.2 m and the
        // five bodies start as one chained island.
        for (int i = 0; i < 5; ++i) r.Body(ball, btVector3(1.0f * float(i), 1.2f, 0.0f));
    });
    for (int round = 0; round < 12; ++round) {
        both([&](auto& r) {
            // What the solver and the sweep leave on the bodies between walks.
            for (int i = 0; i < r.world.getNumCollisionObjects(); ++i) {
                btCollisionObject& o = *r.world.getCollisionObjectArray()[i];
                if (!o.isStaticOrKinematicObject()) {
                    o.setCompanionId(-1);
                    // Cycles through 0, 0.25, 0.5 and 0.75 and so never equals 1, the value
                    // Bullet's walk writes. A body the walk skipped would show by its leftover
                    // value.
                    o.setHitFraction(0.25f * float(round % 4));
                }
            }
            switch (round) {
                case 3:  // a body leaves, which reorders the world
                    r.world.removeRigidBody(btRigidBody::upcast(r.objects[33].get()));
                    break;
                case 5:  // a static comes
                    r.Static(box, btVector3(3.0f, 1.0f, 0.0f), btCollisionObject::CF_STATIC_OBJECT);
                    break;
                case 6:  // another goes
                    // Object 4 is the static box at x = 8. Bullet fills the gap with the last
                    // object of its array, so others change place too.
                    r.world.removeCollisionObject(r.objects[4].get());
                    break;
                case 7:  // a body in the world turns kinematic, and back later
                    // Object 35 is the ball at x = 2, which links the one at x = 1 to those at 3
                    // and 4. As a kinematic it no longer joins islands, so the chain splits in
                    // two. The flag is set on the object alone, with no call that tells the world.
                    r.objects[35]->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
                    break;
                case 9:
                    // The chain closes again, and the body removed in round 3 returns at the end
                    // of the world's array, so the bodies are numbered differently than at the
                    // start.
                    r.objects[35]->setCollisionFlags(0);
                    r.world.addRigidBody(btRigidBody::upcast(r.objects[33].get()));
                    break;
                default:
                    break;
            }
            r.Walk();
        });
        // Comparing after every round, also those that change nothing, catches state wrongly
        // carried over from an earlier walk.
        ExpectSame(stock, ours, round);
    }
}

}  // namespace
}  // namespace qd

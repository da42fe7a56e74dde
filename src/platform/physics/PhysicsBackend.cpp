// The physics world of a scene on Bullet: registration of bodies and colliders, keeping their
// poses and layers in step with the scene, stepping, notifications and queries. How colliders are
// put together into bodies and the world is in PhysicsStructure.cpp.
#include "platform/physics/PhysicsBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/NearestRayCallback.h"
#include "platform/physics/PhysicsBackendDetail.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"

namespace qd {

using namespace physics_detail;

PhysicsBackend::PhysicsBackend() {
    collides_.fill(~0u);
    // Bullet's pools hold 4096 contact manifolds and as many pair algorithms by default, some
    // megabytes that it walks page by page as each scene's world is made; a scene of ours meets a
    // few hundred at most, and whatever the pools cannot hold comes from the heap.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kPooledManifolds;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kPooledManifolds;
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    // Bullet finds one point per step between two convex shapes (or a convex shape and a mesh
    // triangle) by default; a thin body landing on a corner then rocks, and on a mesh it can slip
    // under a triangle. Several points at once hold it flat. Terrain has its own contacts.
    configuration_->setConvexConvexMultipointIterations(3, 3);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    terrainContactsSwapped_.m_swapped = true;
    for (int shape : {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE}) {
        dispatcher_->registerCollisionCreateFunc(shape, TERRAIN_SHAPE_PROXYTYPE, &terrainContacts_);
        dispatcher_->registerCollisionCreateFunc(TERRAIN_SHAPE_PROXYTYPE, shape, &terrainContactsSwapped_);
    }
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), configuration_.get());
    filter_ = std::make_unique<PairFilter>(collides_);
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    world_->setGravity(ToBullet(gravity_));
    // Statics sleep and are re-boxed only when code moves them; Bullet would otherwise re-box
    // every collider of the map on every step.
    world_->setForceUpdateAllAabbs(false);
}

PhysicsBackend::~PhysicsBackend() {
    // The scene takes its components down first; this only matters for a world dropped early.
    for (const StaticEntry& e : statics_) {
        if (e.collider->transform->GetWatch() == &staticWatch_) e.collider->transform->SetWatch(nullptr);
    }
    for (auto& c : colliders_) {
        if (c->collisionObject && c->collisionObject->getBroadphaseHandle())
            world_->removeCollisionObject(c->collisionObject.get());
        c->component->state_ = nullptr;
    }
    for (auto& b : bodies_) {
        if (b->inWorld) world_->removeRigidBody(b->body.get());
        b->component->state_ = nullptr;
    }
    colliders_.clear();
    bodies_.clear();
}

// ---- registration -------------------------------------------------------------------------

void PhysicsBackend::AddBody(Rigidbody& rigidbody) {
    if (rigidbody.state_) return;
    auto owned = std::make_unique<BodyState>();
    BodyState& b = *owned;
    b.component = &rigidbody;
    b.gameObject = &rigidbody.GetGameObject();
    b.id = nextId_++;
    b.tag.body = &b;
    b.tag.layer = b.gameObject->GetLayer();
    b.tag.dynamic = !rigidbody.kinematic_;
    b.compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(rigidbody.mass_, nullptr, b.compound.get(),
                                                  b.inertiaPerKg * rigidbody.mass_);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b.tag);
    b.body->setLinearVelocity(ToBullet(rigidbody.velocity_));
    b.body->setAngularVelocity(ToBullet(rigidbody.angularVelocity_));
    rigidbody.state_ = &b;
    bodies_.push_back(std::move(owned));
    // Colliders on this object and below may belong to it now instead of a body further up.
    for (Collider* c : b.gameObject->GetComponentsInChildren<Collider>(true)) {
        if (c->state_) MarkPending(*c->state_);
    }
    b.shapeDirty = true;
    structureDirty_ = true;
}

void PhysicsBackend::RemoveBody(Rigidbody& rigidbody) {
    BodyState* b = rigidbody.state_;
    if (!b) return;
    rigidbody.velocity_ = FromBullet(b->body->getLinearVelocity());
    rigidbody.angularVelocity_ = FromBullet(b->body->getAngularVelocity());
    rigidbody.ClearAccumulated();
    if (b->inWorld) world_->removeRigidBody(b->body.get());
    b->inWorld = false;
    // Its colliders stay where they are: static, or part of a body further up.
    const std::vector<ColliderState*> attached = b->colliders;
    for (ColliderState* c : attached) {
        Detach(*c);
        MarkPending(*c);
    }
    rigidbody.state_ = nullptr;
    bodies_.erase(std::find_if(bodies_.begin(), bodies_.end(), [&](const auto& p) { return p.get() == b; }));
    structureDirty_ = true;
}

void PhysicsBackend::AddCollider(Collider& collider) {
    if (collider.state_) return;
    auto owned = std::make_unique<ColliderState>();
    ColliderState& c = *owned;
    c.component = &collider;
    c.gameObject = &collider.GetGameObject();
    c.transform = &c.gameObject->GetTransform();
    c.id = nextId_++;
    c.tag.collider = &c;
    c.tag.layer = c.gameObject->GetLayer();
    c.tag.trigger = collider.GetIsTrigger();
    collider.state_ = &c;
    colliders_.push_back(std::move(owned));
    MarkPending(c);
}

void PhysicsBackend::RemoveCollider(Collider& collider) {
    ColliderState* c = collider.state_;
    if (!c) return;
    Detach(*c);
    if (c->pending) EraseValue(pending_, c);
    collider.state_ = nullptr;
    colliders_.erase(std::find_if(colliders_.begin(), colliders_.end(), [&](const auto& p) { return p.get() == c; }));
}

void PhysicsBackend::ColliderChanged(Collider& collider) {
    if (!collider.state_) return;
    collider.state_->shapeDirty = true;
    MarkPending(*collider.state_);
}

void PhysicsBackend::BodyChanged(Rigidbody& rigidbody) {
    if (!rigidbody.state_) return;
    rigidbody.state_->shapeDirty = true;
    structureDirty_ = true;
}

void PhysicsBackend::MarkPending(ColliderState& c) {
    structureDirty_ = true;
    if (c.pending) return;
    c.pending = true;
    pending_.push_back(&c);
}

BodyState* PhysicsBackend::FindBody(const GameObject& object) {
    for (const Transform* t = &object.GetTransform(); t; t = t->GetParent()) {
        for (const auto& component : t->GetGameObject().Components()) {
            if (auto* rigidbody = dynamic_cast<Rigidbody*>(component.get()); rigidbody && rigidbody->state_)
                return rigidbody->state_;
        }
    }
    return nullptr;
}

BodyState* PhysicsBackend::RegisteredBodyAbove(const GameObject& object) const {
    // The same answer as FindBody: a rigidbody is registered exactly while its state is in
    // bodies_, and bodies are few where objects and their components are many, so only an
    // object that carries one is asked for its components.
    for (const Transform* t = &object.GetTransform(); t; t = t->GetParent()) {
        const GameObject* o = &t->GetGameObject();
        for (const auto& b : bodies_) {
            if (b->gameObject == o) return FindBody(*o);
        }
    }
    return nullptr;
}

Rigidbody* PhysicsBackend::AttachedRigidbody(const Collider& collider) {
    if (!Attachable(collider)) return nullptr;
    BodyState* b = FindBody(collider.GetGameObject());
    return b ? b->component : nullptr;
}

// ---- poses --------------------------------------------------------------------------------

void PhysicsBackend::Teleport(BodyState& b) {
    btRigidBody& body = *b.body;
    const btTransform objectPose = WorldPose(b.gameObject->GetTransform());
    const btTransform pose = objectPose * b.offset;
    body.setWorldTransform(pose);
    // A kinematic body keeps its old interpolation pose: Bullet derives its velocity from the move.
    if (!b.component->kinematic_) body.setInterpolationWorldTransform(pose);
    body.updateInertiaTensor();
    // The body's box is renewed by the step itself; only the trigger objects riding on it are not.
    for (ColliderState* c : b.colliders) {
        if (c->mode == ColliderState::Mode::Own && c->collisionObject)
            c->collisionObject->setWorldTransform(objectPose * c->local);
    }
    b.riderBoxesStale = true;
    b.poseVersion = CleanVersion(b.gameObject->GetTransform());
}

std::uint64_t PhysicsBackend::ChainVersion(const Transform& collider, const Transform& bodyObject) {
    std::uint64_t sum = 0;
    for (const Transform* t = &collider; t && t != &bodyObject; t = t->GetParent()) sum += t->LocalVersion();
    return sum;
}

void PhysicsBackend::CheckAttached(BodyState& b, ColliderState& c) {
    // The usual case: the body moved and took its colliders along. Nothing between a collider and
    // its body changed, so neither its body nor its place on the body did.
    const std::uint64_t chain = ChainVersion(*c.transform, b.gameObject->GetTransform());
    if (chain == c.chainVersion && SameScale(c.transform->GetLossyScale(), c.builtScale)) {
        c.poseVersion = CleanVersion(*c.transform);
        return;
    }
    c.chainVersion = chain;
    if (FindBody(*c.gameObject) != &b || !SameScale(c.transform->GetLossyScale(), c.builtScale)) {
        MarkPending(c);
        return;
    }
    const btTransform objectPose = WorldPose(b.gameObject->GetTransform());
    const btTransform local = objectPose.inverse() * WorldPose(*c.transform) * c.built.offset;
    if (!SamePose(local, c.local)) {
        if (c.mode == ColliderState::Mode::Child) {
            // The mass centre may have moved with it.
            b.shapeDirty = true;
            structureDirty_ = true;
            return;
        }
        c.local = local;
        if (c.collisionObject) {
            c.collisionObject->setWorldTransform(objectPose * local);
            if (c.collisionObject->getBroadphaseHandle()) world_->updateSingleAabb(c.collisionObject.get());
        }
    }
    c.poseVersion = CleanVersion(*c.transform);
}

void PhysicsBackend::MoveStatic(ColliderState& c) {
    if ((Attachable(*c.component) && RegisteredBodyAbove(*c.gameObject)) ||
        !SameScale(c.transform->GetLossyScale(), c.builtScale)) {
        MarkPending(c);
        return;
    }
    if (c.collisionObject) {
        c.collisionObject->setWorldTransform(WorldPose(*c.transform) * c.built.offset);
        world_->updateSingleAabb(c.collisionObject.get());
    }
    c.poseVersion = CleanVersion(*c.transform);
}

void PhysicsBackend::CheckLayer(ColliderState& c) {
    const int layer = c.gameObject->GetLayer();
    if (layer == c.tag.layer) return;
    c.tag.layer = layer;
    if (c.collisionObject && c.collisionObject->getBroadphaseHandle())
        world_->refreshBroadphaseProxy(c.collisionObject.get());
}

void PhysicsBackend::SyncPoses() {
    for (auto& owned : bodies_) {
        BodyState& b = *owned;
        if (b.gameObject->GetTransform().PoseVersion() != b.poseVersion) Teleport(b);
        const int layer = b.gameObject->GetLayer();
        if (layer != b.tag.layer) {
            b.tag.layer = layer;
            if (b.inWorld) world_->refreshBroadphaseProxy(b.body.get());
        }
        for (ColliderState* c : b.colliders) {
            if (c->transform->PoseVersion() != c->poseVersion) CheckAttached(b, *c);
            if (c->mode == ColliderState::Mode::Own) CheckLayer(*c);
        }
    }
    // The statics whose transforms told their watch of a change, in the order of statics_, as a
    // look at every one of them would take them.
    if (staticWatch_.changed.empty() && !staticWatch_.all) return;
    staticMarks_.clear();
    if (staticWatch_.all) {
        for (std::size_t i = 0; i < statics_.size(); ++i) staticMarks_.push_back(i);
    } else {
        if (staticIndexStale_) {
            staticIndex_.clear();
            for (std::size_t i = 0; i < statics_.size(); ++i) staticIndex_.emplace(statics_[i].transform, i);
            staticIndexStale_ = false;
        }
        for (const Transform* t : staticWatch_.changed) {
            // Only compared, never read: a transform gone since it was listed has no entry.
            const auto [first, last] = staticIndex_.equal_range(t);
            for (auto it = first; it != last; ++it) staticMarks_.push_back(it->second);
        }
        std::sort(staticMarks_.begin(), staticMarks_.end());
        staticMarks_.erase(std::unique(staticMarks_.begin(), staticMarks_.end()), staticMarks_.end());
    }
    staticWatch_.changed.clear();
    staticWatch_.all = false;
    staticWatch_.limit = statics_.size() + 64;
    for (std::size_t i : staticMarks_) {
        StaticEntry& e = statics_[i];
        if (e.transform->PoseVersion() != e.poseVersion) {
            MoveStatic(*e.collider);
            e.poseVersion = e.collider->poseVersion;
        }
        if (e.object->GetLayer() != e.layer) {
            CheckLayer(*e.collider);
            e.layer = e.collider->tag.layer;
        }
    }
}

void PhysicsBackend::StaticWatch::Changed(const Transform& transform) {
    if (all) return;
    if (!changed.empty() && changed.back() == &transform) return;
    if (changed.size() >= limit) {
        changed.clear();
        all = true;
        return;
    }
    changed.push_back(&transform);
}

void PhysicsBackend::Unwatch(ColliderState& c) {
    // Several statics may sit on one object; the last one to go takes the watch away.
    for (const StaticEntry& e : statics_) {
        if (e.transform == c.transform) return;
    }
    if (c.transform->GetWatch() == &staticWatch_) c.transform->SetWatch(nullptr);
}

void PhysicsBackend::RefreshFilters() {
    filtersDirty_ = false;
    // New proxies are matched against everything through the filter at once; statics never pair
    // with each other, so refreshing the moving side is enough.
    for (auto& b : bodies_) {
        if (b->inWorld) world_->refreshBroadphaseProxy(b->body.get());
        for (ColliderState* c : b->colliders) {
            if (c->collisionObject && c->collisionObject->getBroadphaseHandle())
                world_->refreshBroadphaseProxy(c->collisionObject.get());
        }
    }
}

void PhysicsBackend::Prepare() {
    if (structureDirty_) ResolveStructure();
    SyncPoses();
    // Syncing can find colliders that changed body or scale.
    if (structureDirty_) ResolveStructure();
    if (filtersDirty_) RefreshFilters();
    for (auto& owned : bodies_) {
        BodyState& b = *owned;
        if (!b.riderBoxesStale) continue;
        b.riderBoxesStale = false;
        for (ColliderState* c : b.colliders) {
            if (c->mode == ColliderState::Mode::Own && c->collisionObject && c->collisionObject->getBroadphaseHandle())
                world_->updateSingleAabb(c->collisionObject.get());
        }
    }
}

void PhysicsBackend::WritePose(BodyState& b) {
    const btTransform objectPose = b.ObjectPose();
    Transform& t = b.gameObject->GetTransform();
    t.SetPositionAndRotation(FromBullet(objectPose.getOrigin()), FromBullet(objectPose.getRotation()));
    b.poseVersion = CleanVersion(t);
    for (ColliderState* c : b.colliders) {
        if (c->mode == ColliderState::Mode::Own && c->collisionObject)
            c->collisionObject->setWorldTransform(objectPose * c->local);
        c->poseVersion = SettledVersion(*c->transform, t);
    }
    // Renewed before the next step, once, even when code also moves the body in between.
    b.riderBoxesStale = true;
}

// ---- stepping -----------------------------------------------------------------------------

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
}  // namespace

void PhysicsBackend::Step(float dt) {
    Prepare();
    for (auto& owned : bodies_) {
        BodyState& b = *owned;
        Rigidbody& rigidbody = *b.component;
        btRigidBody& body = *b.body;
        b.poseBefore = body.getWorldTransform();
        if (b.tag.dynamic && Finite(rigidbody.force_) && Finite(rigidbody.torque_) && Finite(rigidbody.impulse_) &&
            Finite(rigidbody.angularImpulse_)) {
            const Vector3 zero;
            if (rigidbody.force_ != zero) body.applyCentralForce(ToBullet(rigidbody.force_));
            if (rigidbody.torque_ != zero) body.applyTorque(ToBullet(rigidbody.torque_));
            if (rigidbody.impulse_ != zero) body.applyCentralImpulse(ToBullet(rigidbody.impulse_));
            if (rigidbody.angularImpulse_ != zero) body.applyTorqueImpulse(ToBullet(rigidbody.angularImpulse_));
        }
        rigidbody.ClearAccumulated();
        b.velocityBefore = body.getLinearVelocity();
    }

    world_->stepSimulation(dt, 0, dt);

    for (auto& owned : bodies_) {
        BodyState& b = *owned;
        if (!b.tag.dynamic) continue;
        const Rigidbody& rigidbody = *b.component;
        btRigidBody& body = *b.body;
        // Faster than 100 km/s is no motion a scene can mean.
        constexpr btScalar kAbsurdSpeed2 = 1e10f;
        if (!Finite(body.getWorldTransform().getOrigin()) || !Finite(body.getLinearVelocity()) ||
            !Finite(body.getAngularVelocity()) || body.getLinearVelocity().length2() > kAbsurdSpeed2 ||
            body.getAngularVelocity().length2() > kAbsurdSpeed2) {
            // A body that blew up (a near-zero mass under large forces, say) is put back where it
            // was, at rest, instead of spreading not-a-number through the scene.
            body.setWorldTransform(b.poseBefore);
            body.setInterpolationWorldTransform(b.poseBefore);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
        const float keep = std::max(0.0f, 1.0f - rigidbody.drag_ * dt);
        const float keepSpin = std::max(0.0f, 1.0f - rigidbody.angularDrag_ * dt);
        if (keep != 1.0f) body.setLinearVelocity(body.getLinearVelocity() * keep);
        if (keepSpin != 1.0f) body.setAngularVelocity(body.getAngularVelocity() * keepSpin);
        WritePose(b);
    }
    contacts_.Collect(*dispatcher_, notes_);
    ++stepCount_;
}

void PhysicsBackend::Dispatch() {
    if (notes_.empty()) return;
    delivering_.swap(notes_);
    for (const ContactTracker::Note& note : delivering_) {
        Collider* a = note.a.Get();
        Collider* b = note.b.Get();
        // An earlier handler may have switched off or destroyed either side.
        if (!Live(a) || !Live(b)) continue;
        auto deliver = [&](Collider& self, GameObject* bodyObject, Collider& other, Vector3 normal, Vector3 relative) {
            GameObject* recipients[2] = {&self.GetGameObject(),
                                         bodyObject != &self.GetGameObject() ? bodyObject : nullptr};
            for (GameObject* recipient : recipients) {
                if (!recipient) continue;
                // Handlers may add components: index, and read the list afresh every time.
                for (std::size_t i = 0; i < recipient->Components().size(); ++i) {
                    if (!Live(&self) || !Live(&other)) return;
                    Component& component = *recipient->Components()[i];
                    if (component.IsDestroyed() || !component.IsActiveAndEnabled()) continue;
                    if (note.trigger) {
                        component.OnTriggerEnter(other);
                    } else {
                        const Collision collision{&other, relative, note.point, normal};
                        component.OnCollisionEnter(collision);
                    }
                }
            }
        };
        deliver(*a, note.bodyObjectA.Get(), *b, note.normalOnA, note.relativeVelocity);
        if (Live(a) && Live(b)) deliver(*b, note.bodyObjectB.Get(), *a, -note.normalOnA, -note.relativeVelocity);
    }
    delivering_.clear();
}

// ---- queries and settings -----------------------------------------------------------------

bool PhysicsBackend::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    hit = RaycastHit{};
    const float length = direction.Magnitude();
    if (!(length > 0.0f) || !std::isfinite(length) || !(maxDistance > 0.0f)) return false;
    // Code may have moved things since the last step.
    Prepare();
    const Vector3 unit = direction / length;
    const float reach = std::min(maxDistance, kMaxRayLength);
    const btVector3 from = ToBullet(origin);
    const btVector3 to = ToBullet(origin + unit * reach);
    NearestRayCallback callback(from, layerMask);
    world_->rayTest(from, to, callback);
    ColliderState* c = callback.Hit();
    if (!c) return false;
    hit.distance = callback.m_closestHitFraction * reach;
    hit.point = origin + unit * hit.distance;
    hit.normal = FromBullet(callback.Normal());
    hit.collider = c->component;
    hit.rigidbody = c->body ? c->body->component : nullptr;
    return true;
}

void PhysicsBackend::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return;
    if (GetIgnoreLayerCollision(layerA, layerB) == ignore) return;
    auto set = [&](int a, int b) {
        if (ignore) {
            collides_[std::size_t(a)] &= ~(1u << b);
        } else {
            collides_[std::size_t(a)] |= 1u << b;
        }
    };
    set(layerA, layerB);
    set(layerB, layerA);
    filtersDirty_ = true;
}

bool PhysicsBackend::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    return ((collides_[std::size_t(layerA)] >> layerB) & 1u) == 0;
}

}  // namespace qd

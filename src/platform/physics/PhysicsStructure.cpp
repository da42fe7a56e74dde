// How the physics world puts colliders together: a collider on a body's object or below it is a
// child shape of that body's compound, one without a body a static object of its own; bodies are
// rebuilt (shape, mass, inertia, gravity) when what they are made of changes.
#include <algorithm>
#include <cmath>

#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/PhysicsBackend.h"
#include "platform/physics/PhysicsBackendDetail.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace qd {

using namespace physics_detail;

// ---- structure ----------------------------------------------------------------------------

void PhysicsBackend::EnsureStructure() {
    if (structureDirty_) ResolveStructure();
}

// Undoes one placement so that the collider can be placed again elsewhere or dropped. The built
// shape and the collision object are kept, since ResolveStructure reuses them when only the body
// or the mode has changed.
void PhysicsBackend::Detach(ColliderState& c) {
    if (c.mode == ColliderState::Mode::Child && c.body) {
        // The compound must not keep pointing at a shape that may be rebuilt or freed.
        if (c.built.shape) c.body->compound->removeChildShape(c.built.shape.get());
        // Losing a solid shifts the centre of mass and the inertia, so the body needs a rebuild. A
        // riding trigger adds nothing to either, and its removal leaves the body as it is.
        c.body->shapeDirty = true;
        structureDirty_ = true;
    }
    if (c.mode == ColliderState::Mode::Own) {
        // The broadphase handle tells whether the object is in the world: Bullet sets it on adding
        // and clears it on removal.
        if (c.collisionObject && c.collisionObject->getBroadphaseHandle())
            world_->removeCollisionObject(c.collisionObject.get());
        // Relies on c.body still being the old one, hence the clearing further down. An own object
        // with a body is a riding trigger, which has no entry in statics_.
        if (!c.body) {
            statics_.erase(std::remove_if(statics_.begin(), statics_.end(),
                                          [&](const StaticEntry& e) { return e.collider == &c; }),
                           statics_.end());
            // Erasing shifts the later entries, so the positions held in staticIndex_ no longer
            // fit.
            staticIndexStale_ = true;
            Unwatch(c);
        }
    }
    if (c.body) {
        EraseValue(c.body->colliders, &c);
        EraseValue(c.body->solids, &c);
    }
    c.body = nullptr;
    c.mode = ColliderState::Mode::Detached;
    c.tag.body = nullptr;
    c.tag.dynamic = false;
}

// Puts a static or a riding trigger into the world, or takes it out and in again if it is there
// already. The caller sets c.body and c.tag.trigger first, as flags and activation follow from
// them. A collider without a shape gets no object.
void PhysicsBackend::PlaceOwnObject(ColliderState& c) {
    if (!c.built.shape) return;
    if (!c.collisionObject) {
        c.collisionObject = std::make_unique<btCollisionObject>();
        c.collisionObject->setCollisionShape(c.built.shape.get());
        c.collisionObject->setUserPointer(&c.tag);
    }
    btCollisionObject& object = *c.collisionObject;
    if (object.getBroadphaseHandle()) world_->removeCollisionObject(&object);
    int flags = c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Bullet still finds the trigger's overlaps but pushes nothing apart.
    if (c.tag.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object.setCollisionFlags(flags);
    const btTransform pose = WorldPose(*c.transform) * c.built.offset;
    object.setWorldTransform(pose);
    object.setInterpolationWorldTransform(pose);
    // Riding triggers move every step; statics sleep so that Bullet leaves their boxes alone.
    object.forceActivationState(c.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    world_->addCollisionObject(&object, kGroup, kMask);
}

// Works in two passes: every pending collider is settled first, then each dirty body is rebuilt
// once, however many of its colliders changed. A solid that goes from body A to body B marks A in
// Detach and B on attaching, and both are rebuilt at the end.
void PhysicsBackend::ResolveStructure() {
    std::vector<ColliderState*> work;
    work.swap(pending_);
    std::sort(work.begin(), work.end(), [](const ColliderState* x, const ColliderState* y) { return x->id < y->id; });
    for (ColliderState* cp : work) {
        ColliderState& c = *cp;
        c.pending = false;
        const Collider& collider = *c.component;
        // Heightfields and meshes get no body even when they sit below one; they become statics.
        BodyState* body = Attachable(collider) ? FindBody(*c.gameObject) : nullptr;
        // Collision flags belong to a whole collision object, so a trigger cannot be one child of
        // a solid compound. Below a body, a solid box becomes Child and a trigger box becomes Own
        // with its body set; without a body both are Own.
        const auto mode = body && !collider.GetIsTrigger() ? ColliderState::Mode::Child : ColliderState::Mode::Own;
        const Vector3 scale = c.transform->GetLossyScale();
        const bool rebuild = c.shapeDirty || !SameScale(scale, c.builtScale);
        if (!rebuild && body == c.body && mode == c.mode) continue;

        // Must come before the shape is replaced, because the compound and the world hold plain
        // pointers to the old one.
        Detach(c);
        if (rebuild) {
            // The object points at the old shape; PlaceOwnObject makes a new one only when there
            // is none.
            c.collisionObject.reset();
            c.built = BuildShape(collider, scale);
            c.builtScale = scale;
            c.shapeDirty = false;
        }
        c.tag.trigger = collider.GetIsTrigger();
        c.tag.layer = c.gameObject->GetLayer();
        c.body = body;
        c.mode = mode;
        c.tag.body = body;
        c.tag.dynamic = body && body->tag.dynamic;
        if (body) {
            body->colliders.push_back(&c);
            body->shapeDirty = true;
        }
        if (mode == ColliderState::Mode::Own) PlaceOwnObject(c);
        c.poseVersion = CleanVersion(*c.transform);
        if (mode == ColliderState::Mode::Own && !body) {
            statics_.push_back({c.transform, c.gameObject, c.poseVersion, c.tag.layer, &c});
            staticIndexStale_ = true;
            c.transform->SetWatch(&staticWatch_);
        }
    }
    for (auto& b : bodies_) {
        if (b->shapeDirty) RebuildBody(*b);
    }
    // Cleared last, because Detach may set it again during the first pass.
    structureDirty_ = false;
}

// Takes the body out of the world, builds a new compound around the centre of mass and adds the
// body again. Bullet puts a body's centre of mass at its shape's origin, so b.offset holds where
// that centre lies relative to the object.
void PhysicsBackend::RebuildBody(BodyState& b) {
    Rigidbody& rigidbody = *b.component;
    btRigidBody& body = *b.body;
    // A kinematic body's velocity only says how code moved it; it starts falling from rest.
    const bool released = body.isKinematicObject() && !rigidbody.kinematic_;
    const btVector3 velocity = released ? btVector3(0, 0, 0) : body.getLinearVelocity();
    const btVector3 spin = released ? btVector3(0, 0, 0) : body.getAngularVelocity();
    if (b.inWorld) world_->removeRigidBody(&body);
    b.inWorld = false;

    // Registration order, whatever order the colliders happened to attach in.
    std::sort(b.colliders.begin(), b.colliders.end(),
              [](const ColliderState* x, const ColliderState* y) { return x->id < y->id; });
    const btTransform objectPose = WorldPose(b.gameObject->GetTransform());
    const btTransform toObject = objectPose.inverse();
    auto compound = std::make_unique<btCompoundShape>(true, int(b.colliders.size()));
    // solids is filled in step with the compound's children, so index i means the same shape in
    // both; the shares and the child updates below depend on it.
    b.solids.clear();
    btScalar totalVolume = 0;
    for (ColliderState* c : b.colliders) {
        c->local = toObject * WorldPose(*c->transform) * c->built.offset;
        c->chainVersion = ChainVersion(*c->transform, b.gameObject->GetTransform());
        if (c->mode == ColliderState::Mode::Child && c->built.shape) {
            b.solids.push_back(c);
            compound->addChildShape(c->local, c->built.shape.get());
            totalVolume += c->built.volume;
        }
    }

    btTransform principal = btTransform::getIdentity();
    btVector3 inertia(kDefaultInertiaPerKg, kDefaultInertiaPerKg, kDefaultInertiaPerKg);
    if (!b.solids.empty()) {
        // Mass shares by volume, summing to one: the inertia comes out per kilogram.
        std::vector<btScalar> shares(b.solids.size());
        // Volumes 3 and 1 give shares 0.75 and 0.25; two shapes without volume get 0.5 each.
        for (std::size_t i = 0; i < shares.size(); ++i) {
            shares[i] =
                totalVolume > 0 ? b.solids[i]->built.volume / totalVolume : btScalar(1) / btScalar(shares.size());
        }
        compound->calculatePrincipalAxisTransform(shares.data(), principal, inertia);
    }
    b.inertiaPerKg = inertia.absolute();
    // Bullet reads a zero inertia component as infinite, and the body could then not turn about
    // that axis.
    b.inertiaPerKg.setMax(btVector3(kMinInertiaPerKg, kMinInertiaPerKg, kMinInertiaPerKg));
    b.offset = principal;
    // Replaces only the position; the axes and the inertia stay as worked out from the shapes.
    if (rigidbody.centerOfMassSet_) b.offset.setOrigin(ToBullet(rigidbody.centerOfMass_));
    b.offsetInverse = b.offset.inverse();
    for (std::size_t i = 0; i < b.solids.size(); ++i) {
        // With the centre at (0, 1, 0) and no rotation, a child at (0, 3, 0) moves to (0, 2, 0).
        // Only the last update recalculates the compound's bounds.
        compound->updateChildTransform(int(i), b.offsetInverse * b.solids[i]->local, i + 1 == b.solids.size());
    }

    // The body must point at the new compound before the next line frees the old one.
    body.setCollisionShape(compound.get());
    b.compound = std::move(compound);
    b.tag.dynamic = !rigidbody.kinematic_;
    b.tag.layer = b.gameObject->GetLayer();
    ApplyMass(b);
    const btTransform pose = objectPose * b.offset;
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    body.setLinearVelocity(velocity);
    body.setAngularVelocity(spin);
    body.setInterpolationLinearVelocity(velocity);
    body.setInterpolationAngularVelocity(spin);
    body.setDamping(0, 0);  // drag is ours, applied after each step
    body.setSleepingThresholds(0, 0);
    body.forceActivationState(DISABLE_DEACTIVATION);
    if (!b.solids.empty() && !rigidbody.kinematic_) {
        // Sweep bodies that move more than half their thinnest size in one step, so that a
        // fast drone cannot pass through a thin wall between two steps.
        btVector3 low, high;
        b.compound->getAabb(btTransform::getIdentity(), low, high);
        const btVector3 extent = high - low;
        // A thinnest side of 0.2 gives a threshold of 0.1 and a swept sphere of radius 0.08.
        const btScalar half = 0.5f * extent[extent.minAxis()];
        body.setCcdMotionThreshold(half);
        body.setCcdSweptSphereRadius(0.8f * half);
    } else {
        // A zero threshold turns sweeping off.
        body.setCcdMotionThreshold(0);
        body.setCcdSweptSphereRadius(0);
    }
    world_->addRigidBody(&body, kGroup, kMask);
    // Comes after adding, since addRigidBody gives a dynamic body the world's gravity unless its
    // flags forbid it.
    ApplyGravity(b);
    // ApplyMass worked out the world inertia before the new pose was set, so it is done again
    // here.
    body.updateInertiaTensor();
    b.inWorld = true;
    b.shapeDirty = false;
    b.poseVersion = CleanVersion(b.gameObject->GetTransform());

    for (ColliderState* c : b.colliders) {
        c->tag.dynamic = b.tag.dynamic;
        // Re-adding makes the pair filter judge the trigger again with its body's new flags.
        if (c->mode == ColliderState::Mode::Own) PlaceOwnObject(*c);
        c->poseVersion = CleanVersion(*c->transform);
    }
}

// Inertia is kept per kilogram, so a new mass needs no new shape: 2 kg at 0.1 per kilogram gives
// 0.2.
void PhysicsBackend::ApplyMass(BodyState& b) {
    btRigidBody& body = *b.body;
    const Rigidbody& rigidbody = *b.component;
    if (rigidbody.kinematic_) {
        body.setMassProps(0, btVector3(0, 0, 0));
    } else {
        body.setMassProps(rigidbody.mass_, b.inertiaPerKg * rigidbody.mass_);
    }
    // setMassProps marks a zero mass static; ours are kinematic or dynamic, never static.
    body.setCollisionFlags(rigidbody.kinematic_ ? btCollisionObject::CF_KINEMATIC_OBJECT : 0);
    body.updateInertiaTensor();
    // Bullet stores gravity as a force, acceleration times mass, so a changed mass needs it set
    // again.
    if (b.inWorld) ApplyGravity(b);
}

void PhysicsBackend::ApplyGravity(BodyState& b) {
    btRigidBody& body = *b.body;
    const Rigidbody& rigidbody = *b.component;
    const bool falls = rigidbody.useGravity_ && !rigidbody.kinematic_;
    int flags = body.getFlags();
    // The flag keeps Bullet from giving its own gravity to a body that should not fall, both on
    // adding and when the world's gravity changes.
    flags = falls ? (flags & ~BT_DISABLE_WORLD_GRAVITY) : (flags | BT_DISABLE_WORLD_GRAVITY);
    body.setFlags(flags);
    body.setGravity(falls ? ToBullet(gravity_) : btVector3(0, 0, 0));
}

void PhysicsBackend::SetGravity(Vector3 gravity) {
    gravity_ = gravity;
    world_->setGravity(ToBullet(gravity));
    // The world passes its gravity only to bodies that are in it, so every registered body is set
    // here as well.
    for (auto& b : bodies_) ApplyGravity(*b);
}

}  // namespace qd

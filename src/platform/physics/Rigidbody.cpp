/*
 * Keeps a body's settings and gathered pushes on the component and forwards them to a Bullet body
 * while one exists. state_ tells the two cases apart: when it is null, setters only record values
 * and getters answer from the fields; otherwise velocities are read from Bullet and changes go on
 * to the backend. Pushes given through the Add methods are only summed into four accumulators.
 * Enabling asks the backend for a body, and disabling or destroying hands it back.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsBackend.h"
#include "platform/physics/PhysicsWorld.h"

namespace qd {

namespace {
PhysicsBackend& BackendOf(const Component& c) { return c.GetScene().GetPhysics().Backend(); }
}  // namespace

Vector3 Rigidbody::GetVelocity() const { return state_ ? FromBullet(state_->body->getLinearVelocity()) : velocity_; }

// velocity_ is written even while a Bullet body exists, but GetVelocity then reads Bullet, so the
// field is no current reading during simulation.
void Rigidbody::SetVelocity(Vector3 velocity) {
    velocity_ = velocity;
    if (state_) state_->body->setLinearVelocity(ToBullet(velocity));
}

Vector3 Rigidbody::GetAngularVelocity() const {
    return state_ ? FromBullet(state_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 angularVelocity) {
    angularVelocity_ = angularVelocity;
    if (state_) state_->body->setAngularVelocity(ToBullet(angularVelocity));
}

void Rigidbody::SetMass(float mass) {
    // Written so that NaN lands on the minimum too.
    mass_ = mass >= PhysicsWorld::kMinimumMass ? mass : PhysicsWorld::kMinimumMass;
    if (state_) BackendOf(*this).ApplyMass(*state_);
}

// NaN fails the comparison, so it becomes 0 just as a negative drag does.
void Rigidbody::SetDrag(float drag) { drag_ = drag > 0.0f ? drag : 0.0f; }
void Rigidbody::SetAngularDrag(float angularDrag) { angularDrag_ = angularDrag > 0.0f ? angularDrag : 0.0f; }

Vector3 Rigidbody::GetCenterOfMass() const {
    if (!state_) return centerOfMassSet_ ? centerOfMass_ : Vector3{};
    // Must come before the read: offset is part of the structure that BodyChanged can make out of
    // date.
    BackendOf(*this).EnsureStructure();
    return FromBullet(state_->offset.getOrigin());
}

void Rigidbody::SetCenterOfMass(Vector3 local) {
    centerOfMass_ = local;
    centerOfMassSet_ = true;
    if (state_) BackendOf(*this).BodyChanged(*this);
}

void Rigidbody::ResetCenterOfMass() {
    centerOfMass_ = {};
    centerOfMassSet_ = false;
    if (state_) BackendOf(*this).BodyChanged(*this);
}

// Applies rotation and position but not the object's scale, so the local centre is in world-length
// units.
Vector3 Rigidbody::GetWorldCenterOfMass() const {
    const Transform& t = GetTransform();
    return t.GetPosition() + t.GetRotation() * GetCenterOfMass();
}

void Rigidbody::SetUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    if (state_) BackendOf(*this).ApplyGravity(*state_);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    // Setting the same value again must not drop the pushes gathered so far; only a real change
    // clears them.
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    ClearAccumulated();
    if (state_) BackendOf(*this).BodyChanged(*this);
}

// Folds four modes into two sums. The mass-free modes multiply by the mass held now, so a later
// SetMass does not rescale them: at mass 2, an Acceleration of 3 adds 6 to force_.
void Rigidbody::AddLinear(Vector3 amount, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            force_ += amount;
            break;
        case ForceMode::Acceleration:
            force_ += amount * mass_;
            break;
        case ForceMode::Impulse:
            impulse_ += amount;
            break;
        case ForceMode::VelocityChange:
            impulse_ += amount * mass_;
            break;
    }
}

void Rigidbody::AddAngular(Vector3 amount, ForceMode mode) {
    Vector3 scaled = amount;
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        if (state_) {
            BackendOf(*this).EnsureStructure();
            scaled = FromBullet(state_->WorldInertia(mass_) * ToBullet(amount));
        } else {
            // Without a body there is no inertia tensor to use, so 0.1 · mass serves for every
            // axis: mass 2 and amount 5 add 1.
            scaled = amount * (0.1f * mass_);
        }
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
        torque_ += scaled;
    } else {
        angularImpulse_ += scaled;
    }
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!kinematic_) AddLinear(force, mode);
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) { AddForce(GetRotation() * force, mode); }

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    if (kinematic_) return;
    AddLinear(force, mode);
    const bool massFree = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
    const Vector3 lever = worldPoint - GetWorldCenterOfMass();
    // force * mass_ already makes this a true torque, so it goes straight into the sums;
    // AddAngular would multiply it by the inertia as well.
    const Vector3 turn = Vector3::Cross(lever, massFree ? force * mass_ : force);
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
        torque_ += turn;
    } else {
        angularImpulse_ += turn;
    }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!kinematic_) AddAngular(torque, mode);
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) { AddTorque(GetRotation() * torque, mode); }

void Rigidbody::ClearAccumulated() {
    force_ = {};
    torque_ = {};
    impulse_ = {};
    angularImpulse_ = {};
}

Vector3 Rigidbody::GetPosition() const { return GetTransform().GetPosition(); }
Quaternion Rigidbody::GetRotation() const { return GetTransform().GetRotation(); }

void Rigidbody::SetPosition(Vector3 position) {
    // The transform is written first because Teleport is handed no pose of its own.
    GetTransform().SetPosition(position);
    if (state_) BackendOf(*this).Teleport(*state_);
}

void Rigidbody::SetRotation(Quaternion rotation) {
    GetTransform().SetRotation(rotation);
    if (state_) BackendOf(*this).Teleport(*state_);
}

void Rigidbody::OnEnable() { BackendOf(*this).AddBody(*this); }
void Rigidbody::OnDisable() {
    if (state_) BackendOf(*this).RemoveBody(*this);
}
void Rigidbody::OnDestroy() {
    if (state_) BackendOf(*this).RemoveBody(*this);
}

}  // namespace qd

#pragma once

#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/ForceMode.h"

namespace qd {

struct BodyState;

// Makes its object a rigid body moved by the physics world. The colliders on the object and
// below it (until another body) are its shape. Velocities are world-space (m/s, rad/s); forces
// given between two steps act over the next one. Drag is ours: after every step the velocity
// is scaled by max(0, 1 − drag·dt) and the angular velocity by max(0, 1 − angularDrag·dt).
class Rigidbody : public Component {
public:
    Vector3 GetVelocity() const;
    void SetVelocity(Vector3 velocity);
    Vector3 GetAngularVelocity() const;
    void SetAngularVelocity(Vector3 angularVelocity);

    // Raised to kMinimumMass when below it (a mass of 0 still makes a moving body).
    float GetMass() const { return mass_; }
    void SetMass(float mass);
    float GetDrag() const { return drag_; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float angularDrag);

    // In the object's own frame. Until set, the mass centre of the body's solid shapes (their
    // volumes share out the mass).
    Vector3 GetCenterOfMass() const;
    void SetCenterOfMass(Vector3 local);
    void ResetCenterOfMass();
    Vector3 GetWorldCenterOfMass() const;

    bool GetUseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    // A kinematic body ignores forces and gravity and goes where code puts it, pushing dynamic
    // bodies out of its way.
    bool GetIsKinematic() const { return kinematic_; }
    void SetIsKinematic(bool kinematic);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // `force` in the body's own axes.
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // Also turns the body about its centre of mass when the point is off it.
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    // The body's pose (its object's world pose).
    Vector3 GetPosition() const;
    Quaternion GetRotation() const;
    // Move the body at once; its velocities are kept.
    void SetPosition(Vector3 position);
    void SetRotation(Quaternion rotation);

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

private:
    friend class PhysicsBackend;

    void AddLinear(Vector3 amount, ForceMode mode);
    void AddAngular(Vector3 amount, ForceMode mode);
    void ClearAccumulated();

    BodyState* state_ = nullptr;
    Vector3 velocity_;         // while not in a world; the world holds it otherwise
    Vector3 angularVelocity_;  // likewise
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    Vector3 centerOfMass_;
    bool centerOfMassSet_ = false;
    bool useGravity_ = true;
    bool kinematic_ = false;
    // Gathered between two steps, handed to the world just before the next one.
    Vector3 force_;
    Vector3 torque_;
    Vector3 impulse_;
    Vector3 angularImpulse_;
};

}  // namespace qd

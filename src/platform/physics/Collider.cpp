/*
 * Passes a collider's life cycle and its changes on to the physics backend of its scene. Enabling
 * registers it, disabling or destroying removes it, and a setter that alters a value reports the
 * change.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsBackend.h"
#include "platform/physics/PhysicsWorld.h"

namespace qd {

void Collider::SetIsTrigger(bool isTrigger) {
    if (isTrigger == isTrigger_) return;
    isTrigger_ = isTrigger;
    MarkShapeChanged();
}

void Collider::SetCenter(Vector3 center) {
    if (center == center_) return;
    center_ = center;
    MarkShapeChanged();
}

Rigidbody* Collider::GetAttachedRigidbody() const { return PhysicsBackend::AttachedRigidbody(*this); }

void Collider::MarkShapeChanged() {
    // Without a state there is nothing to notify, so a setter then only stores its value.
    if (state_) GetScene().GetPhysics().Backend().ColliderChanged(*this);
}

void Collider::OnEnable() { GetScene().GetPhysics().Backend().AddCollider(*this); }
void Collider::OnDisable() {
    if (state_) GetScene().GetPhysics().Backend().RemoveCollider(*this);
}
void Collider::OnDestroy() {
    if (state_) GetScene().GetPhysics().Backend().RemoveCollider(*this);
}

}  // namespace qd

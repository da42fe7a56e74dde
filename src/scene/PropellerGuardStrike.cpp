/*
 * Turns a guard's trigger contact into a crash, using the speed the crash detector reports; sparks
 * appear at the guard just before.
 */
#include "scene/PropellerGuardStrike.h"

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "scene/CrashDetector.h"

namespace qd {

void PropellerGuardStrike::OnTriggerEnter(Collider& other) {
    const GameObject& hit = other.GetGameObject();
    if (hit.CompareTag("Ring") || hit.CompareTag("Water")) return;
    CrashDetector* manager = crashDetector.Get();
    if (!manager) return;
    // A contact at exactly 12 is still let pass.
    if (manager->DroneSpeed() <= 12.0f) return;
    if (!manager->sparks.empty()) {
        const Transform& t = GetTransform();
        GetScene().Instantiate(manager->sparks, t.GetPosition(), t.GetRotation());
    }
    manager->Crashed();
}

}  // namespace qd

/*
 * Each frame, turns its own object to face the drone given by the pilot link that `cs` holds;
 * while any step of that chain is null, the rotation stays.
 */
#include "flight/PlayerCameraLookAt.h"

#include "pilot/PilotLink.h"
#include "platform/core/GameObject.h"
#include "platform/math/Quaternion.h"

namespace qd {

void PlayerCameraLookAt::Update() {
    CameraScript* chase = cs.Get();
    PilotLink* link = chase ? chase->pilot.Get() : nullptr;
    GameObject* drone = link ? link->PilotDrone() : nullptr;
    if (!drone) return;
    const Vector3 towards = drone->GetTransform().GetPosition() - GetTransform().GetPosition();
    // At the drone's exact position there is no direction to look along.
    if (towards.SqrMagnitude() > 0.0f) GetTransform().SetRotation(Quaternion::LookRotation(towards, Vector3::Up()));
}

}  // namespace qd

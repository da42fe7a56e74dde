/*
 * Moves the holder onto the drone and turns it, with the camera riding along as its child. The
 * offset read in Start is the base for each new local position, so the drone's scale never
 * accumulates. The ground check comes last because it has to judge the camera's final place.
 */
#include "flight/CameraScript.h"

#include "flight/GroundClearance.h"
#include "pilot/PilotLink.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/render/Camera.h"

namespace qd {

void CameraScript::Awake() {
    // Desktop has no head tracking or gyroscope to recentre.
    pilot = PilotLink::Of(*this);
}

void CameraScript::Start() {
    positionBehindDrone = GetTransform().GetLocalPosition();
    terrain_ = GetScene().FindComponent<HeightfieldCollider>();
    if (const Camera* camera = GetGameObject().GetComponent<Camera>()) clearance_ = GroundClearance::Needed(*camera);
}

void CameraScript::LateUpdate() {
    PilotLink* link = pilot.Get();
    GameObject* holder = CameraHolder.Get();
    if (!link || !holder) return;
    GameObject* drone = link->PilotDrone();
    if (!drone) return;
    holder->GetTransform().SetPosition(drone->GetTransform().GetPosition());
    GetTransform().SetLocalPosition(positionBehindDrone * link->DroneScale());
    const float yaw = drone->GetTransform().GetEulerAngles().y;
    // Pitch and roll are left out, so the holder stays level when the drone banks; a drone yaw of
    // 120 turns it to 30.
    holder->GetTransform().SetRotation(Quaternion::Euler(0.0f, yaw - 90.0f, 0.0f));
    if (const HeightfieldCollider* terrain = terrain_.Get())
        GroundClearance::KeepAbove(*terrain, GetTransform(), clearance_);
}

}  // namespace qd

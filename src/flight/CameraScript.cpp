#include "flight/CameraScript.h"

#include "platform/core/GameObject.h"
#include "platform/math/Quaternion.h"
#include "scene/Game.h"

namespace qd {

void CameraScript::Awake() {
    // Desktop has no head tracking or gyroscope to recentre.
    Controller = FindGame(*this);
}

void CameraScript::Start() { positionBehindDrone = GetTransform().GetLocalPosition(); }

void CameraScript::LateUpdate() {
    Game* game = Controller.Get();
    GameObject* holder = CameraHolder.Get();
    if (!game || !holder) return;
    GameObject* drone = game->Drone.Get();
    if (!drone) return;
    holder->GetTransform().SetPosition(drone->GetTransform().GetPosition());
    GetTransform().SetLocalPosition(positionBehindDrone * game->SizeMultiplier);
    const float yaw = drone->GetTransform().GetEulerAngles().y;
    holder->GetTransform().SetRotation(Quaternion::Euler(0.0f, yaw - 90.0f, 0.0f));
}

}  // namespace qd

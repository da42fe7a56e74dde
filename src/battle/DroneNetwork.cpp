#include "battle/DroneNetwork.h"

#include "flight/DroneController.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "scene/Game.h"

namespace qd {

// The drone models are authored at this many metres per model unit.
constexpr float kModelScale = 0.12272f;

void DroneNetwork::Awake() {
    health = 100.0f;
    Controller = FindGame(*this);
    m_StoredPosition = GetTransform().GetPosition();
    m_NetworkPosition = Vector3::Zero();
    m_NetworkRotation = Quaternion::Identity();
    const float size = Controller ? Controller->SizeMultiplier : 1.0f;
    GetTransform().SetLocalScale(Vector3::One() * (size * kModelScale));
    // A remote copy in a battle room is stripped to a puppet here; free-flight drones are own.
    SetUpAsOwn();
}

void DroneNetwork::SetUpAsOwn() {
    DroneController* model = dc.Get();
    if (model) {
        model->startRot = GetTransform().GetRotation().EulerAngles().y;
        model->currentYRotation = model->startRot;
        model->wantedYRotation = model->currentYRotation;
        model->Controller = FindGame(*this);
    }
    if (Game* game = Controller.Get(); game && model) {
        if (game->CamerasSet.size() < 4) game->CamerasSet.resize(4);
        if (model->cameras.size() > 3) {
            game->CamerasSet[2] = model->cameras[2];
            game->CamerasSet[3] = model->cameras[3];
        }
    }
    GetApp().GetLog().Debug("(" + GetGameObject().GetName() + ") Initialized as master");
}

void DroneNetwork::OnEnable() {
    m_firstTake = true;
    GetApp().GetLog().Debug(GetGameObject().GetName() + " instantiated");
}

}  // namespace qd

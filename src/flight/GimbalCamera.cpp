#include "flight/GimbalCamera.h"

#include "flight/DroneController.h"
#include "platform/core/GameObject.h"

namespace qd {

void GimbalCamera::LateUpdate() {
    GameObject* reference = t.Get();
    if (!reference) return;
    const Transform& followed = reference->GetTransform();
    const DroneController* model = dc.Get();
    if (model && model->flightMode == DroneController::FlightMode::Acro) {
        GetTransform().SetRotation(followed.GetRotation());
    } else {
        const Vector3 e = followed.GetEulerAngles();
        GetTransform().SetEulerAngles({0.0f, e.y, e.z});
    }
}

}  // namespace qd

/*
 * Start records each child camera's mount and needed clearance; every LateUpdate then sets this
 * object's rotation first and corrects the lenses second. The order matters because turning the
 * parent moves the cameras whose height is tested.
 */
#include "flight/GimbalCamera.h"

#include "flight/DroneController.h"
#include "flight/GroundClearance.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/render/Camera.h"

namespace qd {

void GimbalCamera::Start() {
    terrain_ = GetScene().FindComponent<HeightfieldCollider>();
    // The clearance is worked out once here, so a later change to a camera's near plane or field
    // of view does not alter it.
    for (Camera* camera : GetGameObject().GetComponentsInChildren<Camera>(true))
        lenses_.push_back({camera, camera->GetTransform().GetLocalPosition(), GroundClearance::Needed(*camera), false});
}

void GimbalCamera::LateUpdate() {
    GameObject* reference = t.Get();
    if (!reference) return;
    const Transform& followed = reference->GetTransform();
    const DroneController* model = dc.Get();
    if (model && model->flightMode == DroneController::FlightMode::Acro) {
        GetTransform().SetRotation(followed.GetRotation());
    } else {
        const Vector3 e = followed.GetEulerAngles();
        // Yaw and roll pass through; only pitch is zeroed.
        GetTransform().SetEulerAngles({0.0f, e.y, e.z});
    }
    // A nose in the ground or a drone on its back would put the lens under the surface.
    const HeightfieldCollider* terrain = terrain_.Get();
    if (!terrain) return;
    for (Lens& lens : lenses_) {
        Camera* camera = lens.camera.Get();
        if (!camera) continue;
        Transform& placed = camera->GetTransform();
        // Back to the mount before testing again, or a lens raised once would stay up after the
        // ground falls away. A lens that was not raised keeps its local position untouched.
        if (lens.lifted) placed.SetLocalPosition(lens.mount);
        lens.lifted = GroundClearance::KeepAbove(*terrain, placed, lens.clearance);
    }
}

}  // namespace qd

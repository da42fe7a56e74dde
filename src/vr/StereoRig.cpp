#include "vr/StereoRig.h"

#include "pilot/PilotLink.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "vr/PointerGaze.h"

namespace qd {

void StereoRig::Start() {
    pilot = PilotLink::Of(*this);
    PlaceEyes();
}

void StereoRig::PlaceEyes() {
    Camera* eyes[] = {leftEye.Get(), rightEye.Get()};
    for (int i = 0; i < 2; ++i) {
        Camera* eye = eyes[i];
        if (!eye) continue;
        eye->rect = {i == 0 ? 0.0f : 0.5f, 0.0f, 0.5f, 1.0f};
        eye->GetTransform().SetLocalPosition({(i == 0 ? -0.5f : 0.5f) * eyeSpacing, 0.0f, 0.0f});
    }
}

void StereoRig::LateUpdate() {
    PilotLink* link = pilot.Get();
    if (!link) return;
    Camera* shown = nullptr;
    for (const Ref<GameObject>& set : link->CameraSets()) {
        GameObject* s = set.Get();
        if (!s) continue;
        // Every set's cameras stay off, so a set shown later draws through the eyes too.
        for (Camera* camera : s->GetComponentsInChildren<Camera>(true)) {
            if (!shown && camera->GetGameObject().IsActiveInHierarchy()) shown = camera;
            if (camera->IsEnabled()) camera->SetEnabled(false);
        }
    }
    source_ = shown;
    if (!shown) return;
    GetTransform().SetPositionAndRotation(shown->GetTransform().GetPosition(), shown->GetTransform().GetRotation());
    if (PointerGaze* head = gaze.Get()) head->Face();
    for (Camera* eye : {leftEye.Get(), rightEye.Get()}) {
        if (!eye) continue;
        eye->fieldOfView = shown->fieldOfView;
        eye->nearClipPlane = shown->nearClipPlane;
        eye->farClipPlane = shown->farClipPlane;
        // The lens leaves out the drone's own propellers, a few centimetres in front of it.
        eye->cullingMask = shown->cullingMask;
    }
}

}  // namespace qd

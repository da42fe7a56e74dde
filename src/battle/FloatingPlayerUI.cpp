/*
 * Keeps the display above a drone readable from the camera in use. Each Update makes sure of an
 * active camera, turns and scales the display for it, copies the drone's health to the bar and
 * shows or hides the aim marker. Without a camera the display keeps its last pose, but bar and
 * marker still follow.
 */
#include "battle/FloatingPlayerUI.h"

#include <algorithm>

#include "battle/DroneNetwork.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace qd {

void FloatingPlayerUI::Update() {
    if (!IsCameraActive(activeCamera.Get())) UpdateCamera(activeCamera);
    if (const Camera* camera = activeCamera.Get()) {
        FaceTowardsCamera(*camera);
        ResizeCanvas(camera->GetTransform());
    }
    if (const DroneNetwork* drone = droneNetwork.Get()) UpdateHealthBar(drone->health, 100.0f);
    Aim_SetActive(isBeingFocusedOn);
    // The request lasts one frame: whoever aims at this drone has to set the flag again before the
    // next Update, or the marker goes out.
    isBeingFocusedOn = false;
}

void FloatingPlayerUI::UpdateHealthBar(float health, float maxHealth) {
    if (GameObject* bar = HealthBar.Get()) bar->GetTransform().SetLocalScale({health / maxHealth, 1.0f, 1.0f});
}

void FloatingPlayerUI::SetNickname(const std::string& nickname) {
    if (Text* t = Nickname.Get()) t->SetText(nickname);
}

void FloatingPlayerUI::Aim_SetActive(bool active) {
    if (GameObject* aim = Aim.Get(); aim && aim->IsActiveSelf() != active) aim->SetActive(active);
}

void FloatingPlayerUI::SetColorToUI(Color colour) {
    if (GameObject* bar = HealthBar.Get())
        if (auto* image = bar->GetComponent<Image>()) image->color = colour;
    if (Text* t = Nickname.Get()) t->color = colour;
    if (GameObject* aim = Aim.Get())
        if (auto* image = aim->GetComponent<Image>()) image->color = colour;
}

bool FloatingPlayerUI::IsCameraActive(const Camera* camera) {
    return camera && camera->GetGameObject().IsActiveInHierarchy();
}

void FloatingPlayerUI::UpdateCamera(Ref<Camera>& camera) { camera = Camera::Main(GetScene()); }

void FloatingPlayerUI::FaceTowardsCamera(const Camera& camera) {
    Transform& t = GetTransform();
    const Vector3 towards = camera.GetTransform().GetPosition() - t.GetPosition();
    // A camera exactly at the display's place gives no direction to look along, so the last
    // rotation stays.
    if (towards.SqrMagnitude() <= 0.0f) return;
    // Its forward looks at the camera, so its face, once turned about, looks back at it.
    const Quaternion look = Quaternion::LookRotation(towards);
    t.SetRotation(look * Quaternion::AngleAxis(180.0f, Vector3::Up()));
}

void FloatingPlayerUI::ResizeCanvas(const Transform& focus) {
    const float d = Vector3::Distance(focus.GetPosition(), GetTransform().GetPosition());
    // With the default values a camera 30 m away gives a scale of 3, and one 2 m away gives 0.5
    // instead of 0.2.
    GetTransform().SetLocalScale(Vector3::One() * std::max(minSize, d / focusDistance));
}

}  // namespace qd

#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

namespace qd {

class Camera;
class DroneNetwork;
class Text;
class Transform;

// The display over another pilot's drone: its nickname, a health bar and the marker that shows
// while the local gun fires at it, in that pilot's team colour, turned to the camera and grown
// with distance so that it reads the same near and far.
class FloatingPlayerUI : public Component {
public:
    Ref<DroneNetwork> droneNetwork;
    Ref<GameObject> HealthBar;  // its x scale is the health's share
    Ref<Text> Nickname;
    Ref<GameObject> Aim;
    float minSize = 0.5f;
    float focusDistance = 10.0f;
    bool isBeingFocusedOn = false;

    void Update() override;

    void UpdateHealthBar(float health, float maxHealth);
    void SetNickname(const std::string& nickname);
    void Aim_SetActive(bool active);
    void SetColorToUI(Color colour);
    static bool IsCameraActive(const Camera* camera);
    void UpdateCamera(Ref<Camera>& camera);
    void FaceTowardsCamera(const Camera& camera);
    void ResizeCanvas(const Transform& focus);

private:
    Ref<Camera> activeCamera;
};

}  // namespace qd

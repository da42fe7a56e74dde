/*
 * Finds the own drone through the scene controller each frame and sets the bar's fill from its
 * health, 40 giving 0.4.
 */
#include "battle/HealthUI.h"

#include "battle/DroneNetwork.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "scene/Game.h"

namespace qd {

void HealthUI::Start() {
    img = GetGameObject().GetComponent<Image>();
    Controller = FindGame(*this);
    // Fills the bar at once instead of waiting for the first frame's update.
    Update();
}

void HealthUI::Update() {
    Image* image = img.Get();
    Game* game = Controller.Get();
    GameObject* drone = game ? game->Drone.Get() : nullptr;
    if (!image || !drone) return;
    if (const auto* own = drone->GetComponent<DroneNetwork>()) image->fillAmount = own->health / 100.0f;
}

}  // namespace qd

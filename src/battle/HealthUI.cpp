/*
 * Copies the health of the pilot's drone to the image's fill every frame, 40 as 0.4, asking for
 * the drone anew each time so that a replaced one is picked up.
 */
#include "battle/HealthUI.h"

#include "battle/DroneNetwork.h"
#include "pilot/PilotLink.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace qd {

void HealthUI::Start() {
    img = GetGameObject().GetComponent<Image>();
    pilot_ = PilotLink::Of(*this);
    Update();
}

void HealthUI::Update() {
    Image* image = img.Get();
    const PilotLink* pilot = pilot_.Get();
    GameObject* drone = pilot ? pilot->PilotDrone() : nullptr;
    if (!image || !drone) return;
    if (const auto* own = drone->GetComponent<DroneNetwork>()) image->fillAmount = own->health / 100.0f;
}

}  // namespace qd

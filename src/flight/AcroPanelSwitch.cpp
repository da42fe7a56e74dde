/*
 * Checks the pilot's drone on every update and shows the panel while that drone carries a
 * DroneMovementAcro component; without a link or a drone the panel is hidden.
 */
#include "flight/AcroPanelSwitch.h"

#include "flight/DroneMovementAcro.h"
#include "pilot/PilotLink.h"

namespace qd {

void AcroPanelSwitch::Start() { pilot = PilotLink::Of(*this); }

void AcroPanelSwitch::Update() {
    GameObject* shown = panel.Get();
    if (!shown) return;
    const PilotLink* link = pilot.Get();
    const GameObject* drone = link ? link->PilotDrone() : nullptr;
    const bool acro = drone && drone->GetComponent<DroneMovementAcro>();
    if (shown->IsActiveSelf() != acro) shown->SetActive(acro);
}

}  // namespace qd

/*
 * Looks at the player's drone each frame and matches the panel's active state to it; with no game
 * or no drone the panel is hidden.
 */
#include "flight/AcroPanelSwitch.h"

#include "flight/DroneMovementAcro.h"
#include "scene/Game.h"

namespace qd {

void AcroPanelSwitch::Start() { Controller = FindGame(*this); }

void AcroPanelSwitch::Update() {
    GameObject* shown = panel.Get();
    if (!shown) return;
    const Game* game = Controller.Get();
    const GameObject* drone = game ? game->Drone.Get() : nullptr;
    const bool acro = drone && drone->GetComponent<DroneMovementAcro>();
    if (shown->IsActiveSelf() != acro) shown->SetActive(acro);
}

}  // namespace qd

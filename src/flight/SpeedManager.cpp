#include "flight/SpeedManager.h"

#include "flight/DroneController.h"
#include "platform/core/DecimalText.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "scene/Game.h"

namespace qd {

void SpeedManager::LateUpdate() {
    Rigidbody* body = trackingObject.Get();
    if (!body) {
        // The player's drone is made after the screen, and again for every battle.
        if (Game* game = FindGame(*this))
            if (GameObject* drone = game->Drone.Get())
                if (auto* dc = drone->GetComponent<DroneController>()) body = dc->ourDrone.Get();
    }
    if (!body) return;
    const Vector3 v = body->GetVelocity();
    if (Text* total = droneVelocity.Get()) total->SetText(DecimalText::Format(v.Magnitude() * 3.6f, 2));
    if (Text* vertical = droneYVelocity.Get()) {
        vertical->SetText(DecimalText::Format(v.y * 3.6f, 2));
        vertical->color = v.y > 0.0f ? positiveNumberColor : negativeNumberColor;
    }
}

}  // namespace qd

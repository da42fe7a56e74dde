/*
 * Ends the flight on a hard collision or on touching water. Both ways meet in StopFlying, which
 * disables the flight model, the propeller spin and the chase camera and asks the pilot link for
 * the crash countdown. Awake must find that link first, since the camera comes from it.
 */
#include "scene/CrashDetector.h"

#include "flight/CameraScript.h"
#include "flight/DroneFlightModel.h"
#include "pilot/PilotLink.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/PropellerSpin.h"
#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"

namespace qd {

void CrashDetector::Awake() {
    pilot = PilotLink::Of(*this);
    if (PilotLink* link = pilot.Get()) Cam = link->Screens().chase;
}

float CrashDetector::DroneSpeed() const {
    const DroneFlightModel* flying = model.Get();
    return flying ? flying->Speed() : 0.0f;
}

void CrashDetector::OnCollisionEnter(const Collision&) {
    // Exactly 15 is still no crash, and without a flight model the speed reads 0, so collisions
    // are ignored.
    if (DroneSpeed() > 15.0f) Crashed();
}

void CrashDetector::StopFlying() {
    if (DroneFlightModel* flying = model.Get()) flying->SetEnabled(false);
    if (auto* spin = GetGameObject().GetComponent<PropellerSpin>()) spin->SetEnabled(false);
    if (PilotLink* link = pilot.Get()) link->StartCrashCountdown();
    if (CameraScript* cam = Cam.Get()) cam->SetEnabled(false);
}

void CrashDetector::Crashed() { StopFlying(); }

void CrashDetector::OnTriggerEnter(Collider& other) {
    // Water ends the flight at any speed.
    if (!other.GetGameObject().CompareTag("Water")) return;
    DroneFlightModel* flying = model.Get();
    if (flying) flying->SetEnabled(false);
    PilotLink* link = pilot.Get();
    // Values above 1 select the on-board camera sets, and only these get the no-signal screen.
    if (link && GetApp().GetPreferences().GetInt(PrefKeys::Camera) > 1) {
        if (GameObject* noSignal = link->Screens().noSignal.Get()) noSignal->SetActive(true);
    }
    // The drone sinks slowly instead of dropping like a stone.
    if (Rigidbody* body = flying ? flying->Body() : GetGameObject().GetComponent<Rigidbody>()) body->SetDrag(10.0f);
    StopFlying();
}

}  // namespace qd

/*
 * Works through the PilotLink looked up in Awake and does nothing without one. The camera sets are
 * filled in Awake, before Start picks the camera and applies the settings; Update then refreshes
 * the labels and times how long the drone lies upside down.
 */
#include "flight/AcroSceneLink.h"

#include "flight/DroneMovementAcro.h"
#include "flight/FlightLabels.h"
#include "pilot/PilotLink.h"
#include "platform/core/App.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"
#include "settings/SettingsController.h"

namespace qd {

void AcroSceneLink::Awake() {
    pilot = PilotLink::Of(*this);
    PilotLink* link = pilot.Get();
    if (!link || cameras.size() < 4) return;
    std::vector<Ref<GameObject>>& sets = link->CameraSets();
    // The list only ever grows here, and entries 0 and 1 keep what they hold.
    if (sets.size() < 4) sets.resize(4);
    sets[2] = cameras[2];
    sets[3] = cameras[3];
}

void AcroSceneLink::Start() {
    PilotLink* link = pilot.Get();
    if (!link) return;
    Preferences& prefs = GetApp().GetPreferences();
    SettingsController* settings = link->DroneSettings();
    // Moving the value from 1 to 2 keeps later drones from taking the preset again.
    if (prefs.GetInt(PrefKeys::SystemStarted) == 1) {
        // The preset also gives the gamepad's axes their directions, which nothing else stores.
        prefs.SetInt(PrefKeys::SystemStarted, 2);
        if (settings) settings->BeginnerValues();
    }
    link->SetTrueCamera();
    if (settings) settings->SetValuesForPilot();
}

void AcroSceneLink::Update() {
    const DroneMovementAcro* m = model.Get();
    Rigidbody* body = m ? m->Body() : nullptr;
    PilotLink* link = pilot.Get();
    if (!body || !link || !m->IsEnabled()) return;
    const float speed = body->GetVelocity().Magnitude();
    FlightLabels::Refresh(*this, link->Screens(), speed);
    // The angle is 180 degrees for a level drone and 0 for one flat on its back: rolled by 160
    // degrees it measures 20 and counts.
    if (speed < 1.0f && Vector3::Angle(Vector3::Down(), GetTransform().GetUp()) < 30.0f) {
        upsideDown_ += GetTime().DeltaTime();
        if (upsideDown_ >= upsideDownSeconds) {
            upsideDown_ = 0.0f;
            link->ReturnToDrones();
        }
    } else {
        upsideDown_ = 0.0f;
    }
}

}  // namespace qd

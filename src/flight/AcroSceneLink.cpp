#include "flight/AcroSceneLink.h"

#include "flight/DroneMovementAcro.h"
#include "flight/FlightLabels.h"
#include "platform/core/App.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"
#include "scene/Game.h"
#include "settings/SettingsController.h"

namespace qd {

void AcroSceneLink::Awake() {
    Controller = FindGame(*this);
    Game* game = Controller.Get();
    if (!game || cameras.size() < 4) return;
    if (game->CamerasSet.size() < 4) game->CamerasSet.resize(4);
    game->CamerasSet[2] = cameras[2];
    game->CamerasSet[3] = cameras[3];
}

void AcroSceneLink::Start() {
    Game* game = Controller.Get();
    if (!game) return;
    Preferences& prefs = GetApp().GetPreferences();
    SettingsController* settings = game->Settings.Get();
    if (prefs.GetInt(PrefKeys::SystemStarted) == 1) {
        // The preset also gives the gamepad's axes their directions, which nothing else stores.
        prefs.SetInt(PrefKeys::SystemStarted, 2);
        if (settings) settings->BeginnerValues();
    }
    game->SetTrueCamera();
    if (settings) settings->SetValuesForPilot();
}

void AcroSceneLink::Update() {
    const DroneMovementAcro* m = model.Get();
    Rigidbody* body = m ? m->Body() : nullptr;
    Game* game = Controller.Get();
    if (!body || !game || !m->IsEnabled()) return;
    const float speed = body->GetVelocity().Magnitude();
    FlightLabels::Refresh(*this, *game, speed);
    if (speed < 1.0f && Vector3::Angle(Vector3::Down(), GetTransform().GetUp()) < 30.0f) {
        upsideDown_ += GetTime().DeltaTime();
        if (upsideDown_ >= upsideDownSeconds) {
            upsideDown_ = 0.0f;
            game->ReturnToDrones();
        }
    } else {
        upsideDown_ = 0.0f;
    }
}

}  // namespace qd

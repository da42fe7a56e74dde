#include "flight/DroneController.h"

#include <cmath>
#include <cstdio>

#include "platform/audio/AudioSource.h"
#include "platform/core/App.h"
#include "platform/core/DecimalText.h"
#include "platform/core/Scene.h"
#include "platform/math/Numeric.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Text.h"
#include "scene/Game.h"
#include "settings/PrefKeys.h"
#include "settings/SettingsController.h"

namespace qd {

void DroneController::Start() {
    Preferences& prefs = GetApp().GetPreferences();
    if (prefs.GetInt(PrefKeys::SystemStarted) == 1) {
        prefs.SetInt(PrefKeys::SystemStarted, 2);
        if (GameObject* canvas = GetScene().Find("Canvas"))
            if (auto* settings = canvas->GetComponent<SettingsController>()) settings->BeginnerValues();
    }
    if (Game* game = Controller.Get()) {
        game->SetTrueCamera();
        if (SettingsController* settings = game->Settings.Get()) settings->SetValuesForDroneController(*this);
    }
}

Vector3 DroneController::Gravity() const { return GetScene().GetPhysics().GetGravity(); }

void DroneController::GetInputControl(Vector4 data) {
    Vertical_WS = data.x;
    Horizontal_AD = data.y;
    Vertical_IK = data.z;
    Horizontal_JL = data.w;
}

float DroneController::DragComponent(Vector3 axis, float area, float v, Vector3 worldVelocity) const {
    // c carries the sign: the drag opposes the motion along the axis.
    const float c = std::cos(Vector3::Angle(axis, worldVelocity) * Numeric::Pi / 180.0f);
    return v * (v * ((Cd * -0.6125f) * (area * c)));
}

void DroneController::FixedUpdate() {
    Rigidbody* body = ourDrone.Get();
    if (!body) return;
    velocity = body->GetVelocity().Magnitude();
    Game* game = Controller.Get();
    if (game && game->permissionToFly) {
        MovementUpDown();
        if (flightMode == FlightMode::Acro) PitchingRollingYawing();
        const Transform& t = GetTransform();
        const Vector3 v = body->GetVelocity();
        Fd.y = DragComponent(t.GetUp(), Atop, Vprev.y, v);
        Fd.z = DragComponent(t.GetForward(), Afront, Vprev.z, v);
        Fd.x = DragComponent(t.GetRight(), Afront, Vprev.x, v);
        if (flightMode == FlightMode::Stable) {
            StableRotation();
            if (GetApp().GetPreferences().GetInt(PrefKeys::ToggleThrottleTiltStable) == 1) {
                const float gy = Gravity().y;
                const Vector3 up = GetTransform().GetUp();
                const float need = (-(body->GetMass() * gy)) / std::fabs(up.y) - (Ft + Fd.y);
                if (need > 0.0f && Vertical_IK >= 0.0f) Ft = Numeric::Clamp(Ft + need, 0.0f, -(throttle * gy));
            }
        }
        body->AddRelativeForce({0.0f, Ft, 0.0f});
    }
    // Also without permission: the drag of the last permitted step keeps acting.
    body->AddRelativeForce(Fd);
    DroneSound();
}

void DroneController::MovementUpDown() {
    Rigidbody& body = *ourDrone;
    Vprev = GetTransform().InverseTransformDirection(body.GetVelocity());
    Vmax = Vload * kv * Pitch * 5.0f * 0.00018939393f * 0.44703928f;
    const float e = Vmax == 0.0f ? 1.0f : (Vmax - Vprev.y) / Vmax;
    const float gy = Gravity().y;
    const float mass = body.GetMass();
    const float weight = -(gy * mass);
    const float ceiling = -(gy * throttle);
    if (GetApp().GetPreferences().GetInt(PrefKeys::ToggleThrottleMapping) == -1) {
        Ft = -(gy * (throttle * ((Vertical_IK + 1.0f) * 0.5f)) * e);
    } else if (Vertical_IK >= 0.0f) {
        Ft = Numeric::Clamp(Vertical_IK * ((gy * mass) - (gy * throttle)) - (gy * mass), weight, ceiling) * e;
    } else {
        Ft = ((Vertical_IK + 1.0f) * weight) * e;
    }
}

void DroneController::StableRotation() {
    const float dt = GetTime().FixedDeltaTime();
    tiltAmountSideways = Numeric::SmoothDamp(tiltAmountSideways, -(clampXZRotation * Horizontal_AD), refVelZ,
                                           (tiltMovementSpeed / maxrotForce) * 0.428f, dt);
    tiltAmountForward = Numeric::SmoothDamp(tiltAmountForward, clampXZRotation * Vertical_WS, refVelX,
                                          (tiltMovementSpeed / maxPitchForce) * 0.428f, dt);
    wantedYRotation += maxRotateForce * Horizontal_JL;
    currentYRotation = Numeric::SmoothStep(currentYRotation, wantedYRotation, dt * 25.0f);
    GetTransform().SetLocalEulerAngles({tiltAmountForward, currentYRotation, tiltAmountSideways});
}

void DroneController::PitchingRollingYawing() {
    Rigidbody& body = *ourDrone;
    const Transform& t = GetTransform();
    rotForce = (-t.GetForward()) * (Horizontal_AD * maxrotForce) + t.GetRight() * (Vertical_WS * maxPitchForce) +
               t.GetUp() * (Horizontal_JL * maxRotateForce);
    body.SetAngularVelocity(body.GetAngularVelocity() + rotForce);
    Log& log = GetApp().GetLog();
    if (log.HasSinks()) {
        char line[96];
        std::snprintf(line, sizeof line, "rotForce = (%.1f, %.1f, %.1f)", rotForce.x, rotForce.y, rotForce.z);
        log.Debug(line);
    }
}

void DroneController::DroneSound() {
    Rigidbody& body = *ourDrone;
    velocity = body.GetVelocity().Magnitude();
    AudioSource* sound = droneSound.Get();
    if (!sound) return;
    sound->pitch = (Vertical_IK + 1.0f) / 5.0f + 1.0f;
    sound->volume = (Vertical_IK + 1.0f) / 100.0f + 0.06f;
    sound->spatialBlend = Numeric::Lerp(sound->spatialBlend, velocity > 1.0f ? 0.0f : 1.0f, GetTime().FixedDeltaTime());
}

void DroneController::Update() {
    Game* game = Controller.Get();
    const auto quarters = static_cast<long long>(GetTime().TimeSinceStart() * 4.0);
    if (game && quarters % 2 == 0) {
        RaycastHit hit;
        const bool found = GetScene().GetPhysics().Raycast(GetTransform().GetPosition(), Vector3::Down(), hit, 100.0f);
        if (Text* height = game->HeightText.Get()) {
            if (found && hit.distance != 0.0f) {
                height->SetText(DecimalText::Format(hit.distance, 1) + " m.");
            } else {
                height->SetText("-");
            }
        }
        if (Text* speed = game->SpeedText.Get()) speed->SetText(std::to_string(Numeric::RoundToInt(velocity)) + " mph");
    }
    const Vector3 up = GetTransform().GetUp();
    if (velocity < 1.0f && Vector3::Angle(Vector3::Down(), up) < 30.0f) {
        if (countTheTimeTheDroneIsUpsideDown >= 0.0f) {
            countTheTimeTheDroneIsUpsideDown -= GetTime().DeltaTime();
        } else {
            countTheTimeTheDroneIsUpsideDown = 1.5f;
            if (game) game->ReturnToDrones();
        }
    }
}

}  // namespace qd

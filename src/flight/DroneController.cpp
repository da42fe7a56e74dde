#include "flight/DroneController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "flight/FlightLabels.h"
#include "pilot/PilotLink.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/App.h"
#include "platform/core/DecimalText.h"
#include "platform/core/Scene.h"
#include "platform/math/Numeric.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"
#include "settings/SettingsController.h"

namespace qd {

namespace {
constexpr float kLiftOff = 0.95f;  // of the weight
}  // namespace

void DroneController::Awake() { settings_.Follow(GetApp().GetPreferences()); }

void DroneController::Start() {
    terrain_ = GetScene().FindComponent<HeightfieldCollider>();
    Preferences& prefs = GetApp().GetPreferences();
    if (prefs.GetInt(PrefKeys::SystemStarted) == 1) {
        prefs.SetInt(PrefKeys::SystemStarted, 2);
        if (GameObject* canvas = GetScene().Find("Canvas"))
            if (auto* settings = canvas->GetComponent<SettingsController>()) settings->BeginnerValues();
    }
    if (PilotLink* link = pilot.Get()) {
        link->SetTrueCamera();
        if (SettingsController* settings = link->DroneSettings()) {
            ApplyFlightSettings(FlightSettings::Read(prefs));
            settings->SetValuesForPilot();
        }
    }
}

void DroneController::ApplyFlightSettings(const FlightSettings& s) {
    flightMode = s.acroMode ? FlightMode::Acro : FlightMode::Stable;
    throttle = s.throttle;
    maxPitchForce = s.pitchRate;
    maxrotForce = s.rollRate;
    maxRotateForce = s.yawRate;
    clampXZRotation = s.maxTilt;
    if (Rigidbody* body = ourDrone.Get()) {
        body->SetAngularDrag(s.angularDrag);
        body->SetMass(s.mass);
    }
}

void DroneController::FaceHeading(float yawDegrees) {
    currentYRotation = yawDegrees;
    wantedYRotation = yawDegrees;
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
    PilotLink* link = pilot.Get();
    if (link && link->MayFly()) {
        MovementUpDown();
        if (flightMode == FlightMode::Acro) PitchingRollingYawing();
        const Transform& t = GetTransform();
        const Vector3 v = body->GetVelocity();
        Fd.y = DragComponent(t.GetUp(), Atop, Vprev.y, v);
        Fd.z = DragComponent(t.GetForward(), Afront, Vprev.z, v);
        Fd.x = DragComponent(t.GetRight(), Afront, Vprev.x, v);
        if (flightMode == FlightMode::Stable) {
            // The stable attitude is set, not pushed: tilting a drone that sits on the ground
            // turns its nose or a side into the ground every step, wedging it there with the
            // on-board camera below the surface, or skidding it off its pad. While its thrust
            // is clearly short of its weight, a drone on the ground lies as the ground has it;
            // from about a hover's thrust on it flies as before.
            const float weight = -(body->GetMass() * Gravity().y);
            restingOnGround_ = Ft < kLiftOff * weight && TouchesGround();
            if (restingOnGround_) {
                SettleOnGround();
            } else {
                StableRotation();
            }
            if (settings_.Get().holdHeightWhenTilted) {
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
    if (settings_.Get().fullRangeThrottle) {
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

bool DroneController::TouchesGround() const {
    constexpr float kContact = 0.03f;
    const Transform& t = GetTransform();
    const Vector3 at = t.GetPosition();
    // How far the body reaches below its centre, from its solid box's corners; a corner that
    // went into the terrain counts at once (the centre may be below the surface by then, where a
    // ray down finds nothing).
    float depth = 0.0f;
    const HeightfieldCollider* terrain = terrain_.Get();
    if (const auto* box = GetGameObject().GetComponent<BoxCollider>()) {
        const Vector3 half = box->GetSize() * 0.5f;
        // TransformPoint's own sum, with the pose read once for all eight corners.
        const Quaternion rotation = t.GetRotation();
        const Vector3 scale = t.GetLossyScale();
        for (float x : {-1.0f, 1.0f}) {
            for (float y : {-1.0f, 1.0f}) {
                for (float z : {-1.0f, 1.0f}) {
                    const Vector3 corner = at + rotation * Vector3::Scale(scale, {half.x * x, half.y * y, half.z * z});
                    if (terrain && corner.y <= terrain->SampleHeight(corner.x, corner.z) + kContact) return true;
                    depth = std::max(depth, at.y - corner.y);
                }
            }
        }
    }
    // Pads and obstacles: the ray starts inside the drone's own box, which rays pass by. A drone
    // rising or falling fast is resting on nothing, and costs no ray.
    constexpr float kStill = 1.0f;  // m/s
    const Rigidbody* body = ourDrone.Get();
    if (body && std::fabs(body->GetVelocity().y) > kStill) return false;
    return GetScene().GetPhysics().Raycast(at, Vector3::Down(), depth + kContact);
}

void DroneController::SettleOnGround() {
    // The attitude the stable mode starts from when the drone lifts off again, with the heading
    // it has: on the ground the yaw stick turns nothing either.
    const Vector3 e = GetTransform().GetLocalEulerAngles();
    tiltAmountForward = Numeric::DeltaAngle(0.0f, e.x);
    tiltAmountSideways = Numeric::DeltaAngle(0.0f, e.z);
    currentYRotation += Numeric::DeltaAngle(currentYRotation, e.y);
    wantedYRotation = currentYRotation;
    refVelX = 0.0f;
    refVelZ = 0.0f;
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
    PilotLink* link = pilot.Get();
    if (link) FlightLabels::Refresh(*this, link->Screens(), velocity);
    const Vector3 up = GetTransform().GetUp();
    if (velocity < 1.0f && Vector3::Angle(Vector3::Down(), up) < 30.0f) {
        if (countTheTimeTheDroneIsUpsideDown >= 0.0f) {
            countTheTimeTheDroneIsUpsideDown -= GetTime().DeltaTime();
        } else {
            countTheTimeTheDroneIsUpsideDown = 1.5f;
            if (link) link->ReturnToDrones();
        }
    }
}

}  // namespace qd

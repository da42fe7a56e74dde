#include "flight/DroneMovementAcro.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/math/Numeric.h"
#include "platform/physics/Rigidbody.h"
#include "profile/FlightSettings.h"

namespace qd {

void DroneMovementAcro::Awake() {
    ourDrone = GetGameObject().GetComponent<Rigidbody>();
    proppelerSpeedPercentage.fill(1.0f);
}

void DroneMovementAcro::FixedUpdate() {
    if (!ourDrone) return;
    GetVelocity();
    MovementUpDown();
    PitchingRollingYawing();
    // Last, so each step acts on the sticks read at the step before.
    if (joystick_turned_on) Joystick_Input_Sensitivity_Calculation();
}

void DroneMovementAcro::Update() {
    if (!ourDrone) return;
    SettingCenterOffMass();
    DragManager();
    DroneSound();
}

float DroneMovementAcro::ReadAxis(std::string_view name) const {
    // A virtual axis of that name (the sticks and keys feed them) stands in for the device's.
    App& app = GetApp();
    if (const VirtualAxis* axis = app.GetVirtualAxes().Find(name)) return axis->GetValue();
    return app.GetInput().GetAxis(name);
}

void DroneMovementAcro::Joystick_Input_Sensitivity_Calculation() {
    Vertical_WS = ReadAxis(left_analog_y);
    Horizontal_AD = ReadAxis(left_analog_x);
    Vertical_IK = ReadAxis(right_analog_y);
    Horizontal_JL = ReadAxis(right_analog_x);
}

void DroneMovementAcro::GetVelocity() {
    velocity = ourDrone->GetVelocity().Magnitude() * 3.6f;
    angularVelocity = ourDrone->GetAngularVelocity().Magnitude();
}

void DroneMovementAcro::MovementUpDown() {
    Rigidbody& body = *ourDrone;
    // Below zero the motors hold what the last non-negative command asked for.
    if (Vertical_IK >= 0.0f) {
        const float stick =
            maxThrottleForce != 0.0f ? (Vertical_IK * maxThrottleForce) / maxThrottleForce : Vertical_IK;
        const float a = inputThrottleCurve.Evaluate(stick);
        currentThrottle = a;
        throttleForce = GetTransform().GetUp() * (a * maxThrottleForce);
    }
    const float each = throttleForce.Magnitude();
    for (std::size_t i = 0; i < proppelerSpeedPercentage.size(); ++i) {
        GameObject* propeller = i < proppelers.size() ? proppelers[i].Get() : nullptr;
        appliedThrust[i] = propeller ? each * proppelerSpeedPercentage[i] : 0.0f;
        if (propeller)
            body.AddForceAtPosition(throttleForce * proppelerSpeedPercentage[i],
                                    propeller->GetTransform().GetPosition());
    }
    const float dt = GetTime().FixedDeltaTime();
    for (float& share : proppelerSpeedPercentage) share = Numeric::Lerp(share, 1.0f, dt * 4.0f);
}

void DroneMovementAcro::PitchingRollingYawing() {
    Rigidbody& body = *ourDrone;
    const Transform& t = GetTransform();
    const Vector3 f = t.GetForward();
    const Vector3 r = t.GetRight();
    const Vector3 u = t.GetUp();
    if (joystick_turned_on && rates.pilots) {
        // The added spin that the angular drag holds at the rate asked for: each step keeps
        // `keep` of the spin and the step's addition, so it settles where w = (w + a) * keep.
        const float keep = 1.0f - maxAngularDrag * GetTime().FixedDeltaTime();
        const float hold = keep > 0.0f ? (1.0f - keep) / keep : 1.0f;
        rollForce = (-f) * (PilotRate(AcroRates::Roll, Horizontal_AD) * hold) +
                    r * (PilotRate(AcroRates::Pitch, Vertical_WS) * hold) +
                    u * (PilotRate(AcroRates::Yaw, Horizontal_JL) * hold);
    } else if (joystick_turned_on) {
        rollForce = (-f) * (Horizontal_AD * maxRollForce) + r * (Vertical_WS * maxPitchForce) +
                    u * (Horizontal_JL * maxRotateForce);
    } else {
        // The path without named axes, kept as it was first written: roll about +forward, pitch
        // at the roll strength, the whole doubled.
        rollForce = (r * (Vertical_WS * maxRollForce) + f * (Horizontal_AD * maxRollForce) +
                     u * (Horizontal_JL * maxRotateForce)) *
                    2.0f;
    }
    // High damping holds a commanded rate back; with the sticks centred it eases off.
    if (rollForce.Magnitude() > 0.0f) {
        body.SetAngularDrag(maxAngularDrag);
    } else {
        body.SetAngularDrag(
            Numeric::Lerp(body.GetAngularDrag(), minAngularDrag, GetTime().FixedDeltaTime() * angularDragZeroingTime));
    }
    body.SetAngularVelocity(body.GetAngularVelocity() + rollForce);
}

void DroneMovementAcro::SettingCenterOffMass() {
    // Setting it rebuilds the body's shape, so only a change is handed on; the body reports it
    // back through the physics library's rounding, so what was set last is what counts.
    if (centerOfMassSet && centerOfMass == setCenterOfMass) return;
    ourDrone->SetCenterOfMass(centerOfMass);
    setCenterOfMass = centerOfMass;
    centerOfMassSet = true;
}

void DroneMovementAcro::DragManager() {
    const float speedShare = maxSpeed != 0.0f ? velocity / maxSpeed : 1.0f;
    ourDrone->SetDrag(Numeric::Clamp(dragValueCurve.Evaluate(speedShare) * maxDrag, minDrag, maxDrag));
}

void DroneMovementAcro::DroneSound() {
    const float motors = 2.0f * std::fabs(Vertical_IK) + 2.0f * std::fabs(Horizontal_JL);
    if (AudioSource* sound = droneSound.Get()) {
        sound->pitch = dronePitchAmplifier * motors + 1.0f;
        sound->volume = soundMultiplier * motors;
    }
    if (AudioSource* sound = droneAngularSound.Get())
        sound->volume = angularSoundMultiplier * (2.0f * std::fabs(Vertical_WS) + 2.0f * std::fabs(Horizontal_AD));
    if (AudioSource* sound = droneStaticSound.Get())
        sound->pitch = staticSoundStartPos + angularVelocity * staticSoundMultiplier;
}

void DroneMovementAcro::SlowdownThisProppelerSpeed(GameObject*, int index) {
    if (index < 0 || index >= static_cast<int>(proppelerSpeedPercentage.size())) return;
    proppelerSpeedPercentage[static_cast<std::size_t>(index)] = 0.0f;
}

void DroneMovementAcro::ApplyFlightSettings(const FlightSettings& settings) { rates = settings.acroRates; }

float DroneMovementAcro::PilotRate(AcroRates::Axis axis, float stick) const {
    return rates.Of(axis).DegreesPerSecond(stick) * Numeric::Deg2Rad;
}

float DroneMovementAcro::TotalThrust() const {
    float total = 0.0f;
    for (float thrust : appliedThrust) total += thrust;
    return total;
}

}  // namespace qd

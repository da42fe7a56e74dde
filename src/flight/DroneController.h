#pragma once

#include <vector>

#include "flight/DroneFlightModel.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"
#include "profile/FlightSettings.h"

namespace qd {

class AudioSource;
class PilotLink;
class HeightfieldCollider;
class Rigidbody;

// The flight model of the player's drone: thrust from a propeller model, air drag per body axis
// and, in stable mode, a self-levelling attitude; in acro mode the sticks command rates.
class DroneController : public DroneFlightModel {
public:
    enum class FlightMode { Stable = 0, Acro = 1 };

    FlightMode flightMode = FlightMode::Stable;
    float startRot = 0.0f;
    Ref<Rigidbody> ourDrone;
    Ref<AudioSource> droneSound;
    float velocity = 0.0f;       // m/s
    float Vertical_WS = 0.0f;    // pitch command
    float Horizontal_AD = 0.0f;  // roll command
    float Vertical_IK = 0.0f;    // throttle command
    float Horizontal_JL = 0.0f;  // yaw command
    float throttle = 0.0f;       // thrust ceiling as a lifted mass, kg
    float wantedYRotation = 0.0f;
    float currentYRotation = 0.0f;
    float clampXZRotation = 30.0f;
    float tiltMovementSpeed = 0.1f;
    float tiltNoMovementSpeed = 0.3f;
    std::vector<Ref<GameObject>> proppelers;
    float maxAngularDrag = 0.0f;
    float minAngularDrag = 0.0f;
    float angularDragZeroingTime = 0.0f;
    float maxrotForce = 1.0f;
    float maxPitchForce = 1.0f;
    float maxRotateForce = 1.0f;
    float Vmax = 0.0f;   // propeller pitch speed, m/s
    float Ft = 0.0f;     // thrust along the body's up axis, N
    float kv = 0.0f;     // rpm per volt
    float Vload = 0.0f;  // volts under load
    float Pitch = 0.0f;  // propeller pitch, inches
    Vector3 Fd;          // air drag in the body's own frame, N
    float Cd = 1.0f;
    float Afront = 0.0f;  // m², sideways and forward drag
    float Atop = 0.0f;    // m², vertical drag
    Ref<PilotLink> pilot;
    std::vector<Ref<GameObject>> cameras;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    // The mode, the rates, the thrust ceiling, the tilt limit, and the body's mass and angular
    // drag. The throttle mapping and the height hold follow the store while flying.
    void ApplyFlightSettings(const FlightSettings& settings) override;
    void FaceHeading(float yawDegrees) override;
    Rigidbody* Body() const override { return ourDrone.Get(); }
    float Thrust() const override { return Ft; }
    float Speed() const override { return velocity; }

    void GetInputControl(Vector4 data);
    void PitchingRollingYawing();
    static bool isInRange(float value, float min, float max) { return min <= value && value <= max; }

    float UpsideDownCounter() const { return countTheTimeTheDroneIsUpsideDown; }
    // On the ground with too little thrust to lift off: the stable attitude is then the
    // ground's, not the sticks'.
    bool RestingOnGround() const { return restingOnGround_; }
    Vector3 RotForce() const { return rotForce; }

private:
    void StableRotation();
    bool TouchesGround() const;
    void SettleOnGround();
    void MovementUpDown();
    void DroneSound();
    Vector3 Gravity() const;
    float DragComponent(Vector3 axis, float area, float v, Vector3 worldVelocity) const;

    float tiltAmountSideways = 0.0f;
    float tiltAmountForward = 0.0f;
    Vector3 rotForce;
    Vector3 Vprev;
    float refVelZ = 0.0f;
    float refVelX = 0.0f;
    float countTheTimeTheDroneIsUpsideDown = 1.5f;
    bool restingOnGround_ = false;
    Ref<HeightfieldCollider> terrain_;
    FlightSettingsFeed settings_;
};

}  // namespace qd

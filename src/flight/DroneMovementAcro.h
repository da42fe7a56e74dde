#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "flight/DroneFlightModel.h"
#include "platform/core/Ref.h"
#include "platform/math/Curve.h"
#include "platform/math/Vector3.h"
#include "profile/AcroRates.h"

namespace qd {

class AudioSource;
class CameraScript;
class Rigidbody;

// A self-contained acro flight model: thrust as four forces at the propellers, the sticks add
// to the body's spin (rate control), angular drag that is high while a rate is commanded and
// eases off when the sticks are centred, linear drag over a speed curve, and three sounds.
// It reads its own four named axes; of the settings it takes only the pilot's rates.
class DroneMovementAcro : public DroneFlightModel {
public:
    std::vector<Ref<GameObject>> proppelers;  // entries 0 to 3, each used only if present
    float maxSpeed = 150.0f;                  // km/h: time 1 of the drag curve
    float maxAngularDrag = 25.0f;
    float minAngularDrag = 6.0f;
    float angularDragZeroingTime = 3.0f;  // 1/s
    float maxThrottleForce = 12.0f;       // N per propeller at a curve value of 1; never 0
    float maxRollForce = 12.5f;           // rad/s added per physics step at full stick
    float maxPitchForce = 12.5f;
    float maxRotateForce = 8.7f;
    float minDrag = 0.05f;
    float maxDrag = 1.75f;
    Curve dragValueCurve{{{0, 0, 0, 0}, {1, 1, 2, 2}}};
    float currentThrottle = 0.0f;  // last throttle curve value
    Curve inputThrottleCurve{{{0, 0, 1, 1}, {1, 1, 1, 1}}};
    bool joystick_turned_on = false;  // read the named axes, with the gamepad's rate formula
    Ref<CameraScript> mainCamera;     // not read
    Ref<GameObject> droneObject;      // not read
    float velocity = 0.0f;            // km/h
    float angularVelocity = 0.0f;     // rad/s
    Vector3 centerOfMass;             // in the body's own frame
    float dronePitchAmplifier = 1.0f;
    float soundMultiplier = 0.0f;
    float staticSoundMultiplier = 0.0f;
    float staticSoundStartPos = 1.0f;
    float angularSoundMultiplier = 0.0f;
    std::string left_analog_x = "Horizontal";         // roll
    std::string left_analog_y = "Vertical";           // pitch
    std::string right_analog_x = "Horizontal_Right";  // yaw
    std::string right_analog_y = "Vertical_Left";     // throttle
    std::array<float, 4> proppelerSpeedPercentage{1.0f, 1.0f, 1.0f, 1.0f};
    Ref<AudioSource> droneSound;
    Ref<AudioSource> droneStaticSound;
    Ref<AudioSource> droneAngularSound;
    float Vertical_WS = 0.0f;    // pitch command
    float Horizontal_AD = 0.0f;  // roll command
    float Vertical_IK = 0.0f;    // throttle command
    float Horizontal_JL = 0.0f;  // yaw command

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;

    // Cuts one propeller's thrust; it recovers by itself over the next steps. The propeller
    // argument is not used; an index outside 0 to 3 is ignored.
    void SlowdownThisProppelerSpeed(GameObject* proppeler, int index);

    // What the last physics step did: the thrust of one propeller at full share, and the spin
    // it added.
    Vector3 ThrottleForce() const { return throttleForce; }
    Vector3 RollForce() const { return rollForce; }
    // Thrust the last physics step gave each propeller (0 where none is present), and all
    // together, N.
    float PropellerThrust(int index) const {
        return index >= 0 && index < 4 ? appliedThrust[static_cast<std::size_t>(index)] : 0.0f;
    }
    float TotalThrust() const;
    Rigidbody* Body() const override { return ourDrone.Get(); }
    float Thrust() const override { return TotalThrust(); }
    float Speed() const override { return velocity / 3.6f; }  // it keeps km/h
    // Its thrust is its file's; its rates are the pilot's once set, else its file's strengths
    // through the response curve. The rest of the settings reach it through its stick feed.
    void ApplyFlightSettings(const FlightSettings& settings) override;
    // With the pilot's rates it takes the sticks as they are, without the response curve: the
    // rates are the curve.
    bool FliesPilotRates() const { return rates.pilots; }
    // The spin, rad/s, that a stick of -1 to 1 holds with the pilot's rates.
    float PilotRate(AcroRates::Axis axis, float stick) const;
    // Its heading is its body's own.
    void FaceHeading(float) override {}

private:
    void Joystick_Input_Sensitivity_Calculation();
    void GetVelocity();
    void MovementUpDown();
    void PitchingRollingYawing();
    void SettingCenterOffMass();
    void DragManager();
    void DroneSound();
    float ReadAxis(std::string_view name) const;

    Vector3 throttleForce;
    Vector3 rollForce;
    std::array<float, 4> appliedThrust{};
    Ref<Rigidbody> ourDrone;
    Vector3 velocityToSmoothDampToZero;  // not used
    Vector3 setCenterOfMass;
    bool centerOfMassSet = false;
    AcroRates rates;
};

}  // namespace qd

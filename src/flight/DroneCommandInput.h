#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Curve.h"
#include "platform/math/Vector4.h"
#include "profile/FlightSettings.h"
#include "settings/PilotInput.h"

namespace qd {

class DroneController;
class PilotLink;

// Turns the pilot's sticks into one command per frame (pitch, roll, throttle, yaw) shaped by the
// input curve, and writes it into the flight model of the player's drone.
class DroneCommandInput : public Component, public PilotInput {
public:
    bool joystick_turned_on = false;  // true: the gamepad; false: the on-screen sticks
    Curve AC{{{0, 0, 1, 1}, {1, 1, 1, 1}}};
    Ref<PilotLink> pilot;
    std::string Joystick_Horizontal_Right = "Joystick 1";  // roll
    std::string Joystick_Horizontal_Left = "Joystick 1";   // yaw
    std::string Joystick_Vertical_Right = "Joystick 1";    // pitch
    std::string Joystick_Vertical_Left = "Joystick 1";     // throttle

    void Awake() override;
    void Update() override;
    // The kind of input, the gamepad's axes and the response curve; the axes' inversions follow
    // the store while flying.
    void ApplyPilotSettings(const FlightSettings& settings) override;
    void UseGamepad(bool gamepad) override { joystick_turned_on = gamepad; }
    void UseGamepadAxis(Stick stick, const std::string& axis) override;
    // The raw-then-curve command, not sent.
    Vector4 GetData();
    // The sticks before the curve (inverted where the pilot inverted them).
    Vector4 GetRawSticks();
    void ConnectToDrone();

private:
    void GetRawData(Vector4& data);
    void ApplyCurveToData(Vector4& data);
    float applyCurveToTheFloat(float f) const;
    void SendCommandToTheDrone(Vector4 data);

    Ref<DroneController> droneController;
    FlightSettingsFeed settings_;
};

}  // namespace qd

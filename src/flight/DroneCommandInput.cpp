/*
 * Samples four stick values from the gamepad or the virtual axes, shapes them with the curve AC
 * and copies them into the drone's controller on each update. The vector keeps one order
 * throughout: x pitch, y roll, z throttle, w yaw. GetData and GetRawSticks take a new sample
 * instead of returning the last command sent, so a changed source or curve shows at the next call.
 */
#include "flight/DroneCommandInput.h"

#include "flight/DroneController.h"
#include "pilot/PilotLink.h"
#include "platform/core/App.h"
#include "platform/math/Numeric.h"
#include "platform/store/Preferences.h"

namespace qd {

// GetRawData takes the gamepad signs from this feed, not from the settings handed to
// ApplyPilotSettings.
void DroneCommandInput::Awake() { settings_.Follow(GetApp().GetPreferences()); }

void DroneCommandInput::ApplyPilotSettings(const FlightSettings& s) {
    joystick_turned_on = s.gamepad;
    Joystick_Vertical_Left = s.throttleAxis;
    Joystick_Vertical_Right = s.pitchAxis;
    Joystick_Horizontal_Left = s.yawAxis;
    Joystick_Horizontal_Right = s.rollAxis;
    // The curve runs from (0, 0) to (1, 1) whatever the pilot picks; the two settings shape only
    // what lies between.
    AC = Curve({{0.0f, 0.0f, s.curveKey1, s.curveKey1}, {1.0f, 1.0f, s.curveKey2, s.curveKey2}});
}

void DroneCommandInput::UseGamepadAxis(Stick stick, const std::string& axis) {
    switch (stick) {
        case Stick::Pitch:
            Joystick_Vertical_Right = axis;
            break;
        case Stick::Roll:
            Joystick_Horizontal_Right = axis;
            break;
        case Stick::Throttle:
            Joystick_Vertical_Left = axis;
            break;
        case Stick::Yaw:
            Joystick_Horizontal_Left = axis;
            break;
    }
}

void DroneCommandInput::Update() {
    Vector4 data;
    GetRawData(data);
    ApplyCurveToData(data);
    SendCommandToTheDrone(data);
}

Vector4 DroneCommandInput::GetData() {
    Vector4 data;
    GetRawData(data);
    ApplyCurveToData(data);
    return data;
}

Vector4 DroneCommandInput::GetRawSticks() {
    Vector4 data;
    GetRawData(data);
    return data;
}

void DroneCommandInput::GetRawData(Vector4& data) {
    App& app = GetApp();
    if (joystick_turned_on) {
        const InputDevice& input = app.GetInput();
        const FlightSettings& s = settings_.Get();
        data.x = input.GetAxis(Joystick_Vertical_Right) * s.pitchSign;
        data.y = input.GetAxis(Joystick_Horizontal_Right) * s.rollSign;
        data.z = input.GetAxis(Joystick_Vertical_Left) * s.throttleSign;
        data.w = input.GetAxis(Joystick_Horizontal_Left) * s.yawSign;
    } else {
        const VirtualAxisRegistry& axes = app.GetVirtualAxes();
        // These names are the tie to the on-screen sticks: an axis registered under another name
        // is not read here. The pilot's inversion signs are applied on the gamepad branch alone.
        data.x = axes.GetValue("ForwardBackward");
        data.y = axes.GetValue("TiltLeftRight");
        data.z = axes.GetValue("IK");
        data.w = axes.GetValue("RotateLeftRight");
    }
}

void DroneCommandInput::ApplyCurveToData(Vector4& data) {
    data.x = applyCurveToTheFloat(data.x);
    data.y = applyCurveToTheFloat(data.y);
    data.z = applyCurveToTheFloat(data.z);
    data.w = applyCurveToTheFloat(data.w);
}

float DroneCommandInput::applyCurveToTheFloat(float f) const {
    // The curve shapes the magnitude only, and can neither reverse nor amplify a stick.
    const float sign = f >= 0.0f ? 1.0f : -1.0f;
    // If the curve gives 0.3 at 0.5, an input of -0.5 becomes -0.3; a curve value of 1.2 is cut to
    // 1, and one below 0 becomes 0.
    return sign * Numeric::Clamp(AC.Evaluate(f >= 0.0f ? f : -f), 0.0f, 1.0f);
}

void DroneCommandInput::ConnectToDrone() {
    // Cleared first, so that a missing link or drone leaves no former controller as the target.
    droneController = nullptr;
    if (PilotLink* link = pilot.Get())
        if (GameObject* drone = link->PilotDrone()) droneController = drone->GetComponent<DroneController>();
}

void DroneCommandInput::SendCommandToTheDrone(Vector4 data) {
    // The player's drone can be replaced while this component lives on, so the target is checked
    // before each write and looked up again once its object is destroyed.
    if (!droneController || droneController->GetGameObject().IsDestroyed()) ConnectToDrone();
    DroneController* dc = droneController.Get();
    // Without a controller this command is dropped, and the next update tries to connect again.
    if (!dc) return;
    dc->Vertical_WS = data.x;
    dc->Horizontal_AD = data.y;
    dc->Vertical_IK = data.z;
    dc->Horizontal_JL = data.w;
}

}  // namespace qd

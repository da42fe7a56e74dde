#pragma once

#include <string>

namespace qd {

struct FlightSettings;

// The pilot's input as the settings reach it: at every placement on a pad it takes the player's
// settings whole; the settings window hands it the kind of input and a calibrated gamepad axis
// at once, since a pilot left with sticks the window hides flies nothing.
class PilotInput {
public:
    enum class Stick { Pitch, Roll, Throttle, Yaw };

    virtual void ApplyPilotSettings(const FlightSettings& settings) = 0;
    virtual void UseGamepad(bool gamepad) = 0;
    virtual void UseGamepadAxis(Stick stick, const std::string& axis) = 0;

protected:
    ~PilotInput() = default;
};

}  // namespace qd

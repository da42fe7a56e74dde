#pragma once

#include <string>

#include "platform/store/Preferences.h"
#include "profile/AcroRates.h"

namespace qd {

// Everything the flight models and the pilot's input take from the player's settings, as plain
// values: read from the store once per change, each slider's value clamped as its slider shows
// it, so that nothing in a frame or a physics step goes to the store.
struct FlightSettings {
    bool acroMode = false;  // the racing drone's rate mode instead of its stable one
    bool gamepad = false;   // the gamepad instead of the on-screen sticks
    float throttle = 0.0f;  // thrust ceiling as a lifted mass, kg
    float pitchRate = 0.0f;
    float rollRate = 0.0f;
    float yawRate = 0.0f;
    float cameraTilt = 0.0f;  // degrees up
    float curveKey1 = 0.0f;   // response curve slope at centre
    float curveKey2 = 0.0f;   // and at full stick
    float maxTilt = 0.0f;     // degrees, stable mode
    float angularDrag = 0.0f;
    float mass = 0.0f;               // kg
    bool fullRangeThrottle = false;  // the stick's whole travel is the throttle; else its upper half
    bool holdHeightWhenTilted = false;
    // Each gamepad axis is multiplied by its sign as stored: 1, -1 inverted, 0 for a profile that
    // never stored one, which leaves that axis dead.
    float pitchSign = 0.0f;
    float rollSign = 0.0f;
    float throttleSign = 0.0f;
    float yawSign = 0.0f;
    // The gamepad's named axes ("Joystick 3").
    std::string pitchAxis, rollAxis, throttleAxis, yawAxis;
    int stickLayout = 0;  // on-screen stick mode 1 to 4
    AcroRates acroRates;  // the acro drone's

    static FlightSettings Read(const Preferences& prefs);
};

// A copy of the flight settings that follows the store: taken at once, and again after every
// write, for as long as it lives.
class FlightSettingsFeed {
public:
    FlightSettingsFeed() = default;
    FlightSettingsFeed(const FlightSettingsFeed&) = delete;
    FlightSettingsFeed& operator=(const FlightSettingsFeed&) = delete;

    void Follow(Preferences& prefs);
    const FlightSettings& Get() const { return settings_; }

private:
    FlightSettings settings_;
    Preferences::Watch watch_;
};

}  // namespace qd

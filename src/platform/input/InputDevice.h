#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qd {

// Where named axes ("Joystick 1" ... "Joystick 28" are the raw axes of the connected gamepad)
// and held keys come from: a real device behind a window, or a scripted one when headless.
class InputDevice {
public:
    // Where the mouse is over the window: -1 at the left and bottom edges, 1 at the right and top.
    static constexpr std::string_view kPointerX = "Pointer X";
    static constexpr std::string_view kPointerY = "Pointer Y";
    // The gyroscope of the machine or of the gamepad, where there is one: how fast the device
    // turns, in turns per second (-1..1 like every axis: a head turns far slower), right-handed
    // about its own axes (x to the right, y up, z towards the player). Without one they read 0.
    static constexpr std::string_view kGyroX = "Gyro X";
    static constexpr std::string_view kGyroY = "Gyro Y";
    static constexpr std::string_view kGyroZ = "Gyro Z";

    virtual ~InputDevice() = default;
    // -1..1; an unknown name reads 0.
    virtual float GetAxis(std::string_view name) const = 0;
    // Key names are lower case: "b", "escape", "space", "left shift"...
    virtual bool GetKey(std::string_view key) const = 0;
    // Called once at the start of every frame.
    virtual void Poll() {}
    // The gyroscope switch, off at the start: a view that turns with the device switches it on
    // while it looks.
    virtual void SetGyroscope(bool /*on*/) {}
    // The keys pressed since the frame before, by name (in the order they went down, where the
    // device knows it).
    virtual std::vector<std::string> KeysPressedThisFrame() const { return {}; }
    // Whether a gamepad is connected, and whether the machine has a touch screen: what a player
    // can fly with besides the keys and the mouse.
    virtual bool HasGamepad() const { return false; }
    virtual bool HasTouchScreen() const { return false; }
};

}  // namespace qd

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

    virtual ~InputDevice() = default;
    // -1..1; an unknown name reads 0.
    virtual float GetAxis(std::string_view name) const = 0;
    // Key names are lower case: "b", "escape", "space", "left shift"...
    virtual bool GetKey(std::string_view key) const = 0;
    // Called once at the start of every frame.
    virtual void Poll() {}
    // The keys pressed since the frame before, by name (in the order they went down, where the
    // device knows it).
    virtual std::vector<std::string> KeysPressedThisFrame() const { return {}; }
    // Whether a gamepad is connected, and whether the machine has a touch screen: what a player
    // can fly with besides the keys and the mouse.
    virtual bool HasGamepad() const { return false; }
    virtual bool HasTouchScreen() const { return false; }
};

}  // namespace qd

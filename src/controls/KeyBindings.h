#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "controls/KeyboardStick.h"
#include "controls/OnScreenStick.h"

namespace qd {

class InputDevice;
class Preferences;

// The keys that fly the on-screen sticks, four a stick, stored as preferences. A key moves a
// stick, not a command, so the same keys follow the control mode as the sticks do: by default
// W, S, A and D are the left stick and the arrows the right one, which in layout 1 is W/S
// throttle, A/D yaw and the arrows pitch and roll, and in layout 2 W/S pitch, A/D roll and the
// arrows throttle and yaw.
class KeyBindings {
public:
    enum class Direction { Up = 0, Down = 1, Left = 2, Right = 3 };
    struct Binding {
        OnScreenStick::JoystickLocation stick;
        Direction direction;
        std::string_view prefKey;     // text
        std::string_view defaultKey;  // a KeyNames name
    };

    static std::span<const Binding> All();
    // The stored key, or the default while none is stored or the stored one is unusable.
    static std::string_view KeyFor(const Preferences& prefs, OnScreenStick::JoystickLocation stick,
                                   Direction direction);
    // A stick's four keys, up, down, left and right. The sticks read them whenever their mode is
    // set (every spawn, every layout step), so a binding changed in the settings window flies
    // from the moment the window closes.
    static std::array<std::string, 4> KeysOf(const Preferences& prefs, OnScreenStick::JoystickLocation stick);
    // Which of those keys are held now.
    static KeyboardStick::Held Held(const InputDevice& input, const std::array<std::string, 4>& keys);

    // Binds `key` (a KeyNames name). A key that another binding holds changes places with this
    // one's old key, so no key ever moves two directions. False, and nothing stored, for a name
    // that is not a key or is Escape, which belongs to the menu.
    static bool Bind(Preferences& prefs, OnScreenStick::JoystickLocation stick, Direction direction,
                     std::string_view key);
    static void RestoreDefaults(Preferences& prefs);
    static bool Bindable(std::string_view key);

    // One line of the keys' help for a stick in a control mode: its up and down keys and the
    // virtual axis they move ("W / S", "IK"), or its left and right keys likewise.
    struct HelpLine {
        std::string keys;
        std::string_view axis;
    };
    static std::vector<HelpLine> Help(const Preferences& prefs, int mode);
};

}  // namespace qd

#pragma once

#include <string>
#include <string_view>

namespace qd {

// The names keys are asked for by (InputDevice::GetKey), lower case: "w", "up", "space",
// "left shift", "keypad 8", "f5"... The keys of a common keyboard layout that a player may bind.
class KeyNames {
public:
    static bool IsKnown(std::string_view name);
    // As a player reads it on a key or in a help text: "W", "Up", "Left Shift", "Keypad 8".
    static std::string DisplayName(std::string_view name);
};

}  // namespace qd

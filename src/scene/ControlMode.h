#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class OnScreenStick;
class Text;
class RuntimeStrings;

// Which of the four layouts the on-screen sticks fly with: stepped on by the control button and
// the mode screen, shown on the button, handed to both sticks.
class ControlMode : public Component {
public:
    Ref<OnScreenStick> LeftScreenJoystick;
    Ref<OnScreenStick> RightScreenJoystick;
    Ref<Text> ControlText;
    Ref<RuntimeStrings> runtimeStrings;

    // The stored mode moved on by `index` (0 hands the stored one to the sticks again).
    void ControlVoid(int index);
};

}  // namespace qd

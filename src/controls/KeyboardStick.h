#pragma once

#include "platform/math/Vector2.h"

namespace qd {

// Keys turned into the deflection of one on-screen stick, a frame at a time. A held key moves
// its axis smoothly towards the end of its travel: quickly for the attitude commands, slowly
// enough to be metered for the throttle. Let go, a springing axis comes back to the centre; a
// throttle that rests where it is left stays there, as the knob does under a finger.
class KeyboardStick {
public:
    struct Held {
        bool up = false, down = false, left = false, right = false;
    };

    // Travel fractions a second (the whole travel from centre to end is 1).
    static constexpr float kDeflectRate = 6.0f;
    static constexpr float kReturnRate = 8.0f;
    static constexpr float kThrottleRate = 0.8f;

    // `verticalIsThrottle`: the stick's vertical axis carries the throttle; `verticalSprings`:
    // it comes back to the centre when let go. While a pointer holds the stick, keys that are
    // not pressed leave it where the pointer put it.
    static Vector2 Step(Vector2 deflection, Held keys, bool verticalIsThrottle, bool verticalSprings, bool pointerHeld,
                        float dt);
};

}  // namespace qd

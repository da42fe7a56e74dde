#pragma once

#include "platform/math/Vector2.h"

namespace qd {

// Keys turned into the deflection of one on-screen stick, a frame at a time. Keys are all or
// nothing, so they get limits of their own: a held attitude key moves its axis smoothly towards
// part of its travel only, so that a short tap turns the drone a little and not a lot, and comes
// back to the centre when let go. The throttle is nudged: each press moves it a small step, a
// key held on past a moment moves it on slowly, and it stays where the keys leave it, springing
// throttle or not, so that a pilot can find and keep the point where the drone hovers.
class KeyboardStick {
public:
    struct Held {
        bool up = false, down = false, left = false, right = false;
    };

    // Travel fractions a second (the whole travel from centre to end is 1).
    static constexpr float kDeflectRate = 3.0f;
    static constexpr float kReturnRate = 8.0f;
    static constexpr float kThrottleRate = 0.4f;
    // The share of its travel an attitude key deflects its axis to.
    static constexpr float kAttitudeReach = 0.6f;
    // What one press of a throttle key moves the throttle at once, and how long it is held
    // before it moves on at kThrottleRate: a tap is one nudge.
    static constexpr float kThrottleNudge = 0.015f;
    static constexpr float kThrottleHoldDelay = 0.3f;

    // `throttleHeldFor`: seconds the throttle key now pressed had been held before this step (0
    // for a new press).
    // `verticalIsThrottle`: the stick's vertical axis carries the throttle. A springing axis
    // comes back to the centre when its keys are let go, unless a pointer holds the stick: then
    // keys that are not pressed leave it where the pointer put it.
    static Vector2 Step(Vector2 deflection, Held keys, float throttleHeldFor, bool verticalIsThrottle, bool pointerHeld,
                        float dt);
    // The vertical keys' direction: +1 up, -1 down, 0 for none or both.
    static int Vertical(Held keys) { return (keys.up ? 1 : 0) - (keys.down ? 1 : 0); }
};

}  // namespace qd

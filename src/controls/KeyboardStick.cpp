/*
 * Computes a stick's next deflection from the last one, the keys held and the length of the step.
 * Step sends the horizontal axis through Attitude and the vertical one through Throttle or
 * Attitude. No state is kept here: the caller passes back the deflection and how long the throttle
 * key has been held.
 */
#include "controls/KeyboardStick.h"

#include <algorithm>

#include "platform/math/Numeric.h"

namespace qd {

namespace {

float Attitude(float value, int pressed, bool pointerHeld, float dt) {
    if (pressed != 0) {
        // From the centre a key gets here in 0.6 / 3 = 0.2 seconds. An axis that a pointer left
        // further out, say at 0.9, is drawn back to 0.6.
        const float target = static_cast<float>(pressed) * KeyboardStick::kAttitudeReach;
        // Pressed the other way, it passes through the centre as fast as it returns.
        const bool reversing = value * static_cast<float>(pressed) < 0.0f;
        return Numeric::MoveTowards(value, target,
                                    (reversing ? KeyboardStick::kReturnRate : KeyboardStick::kDeflectRate) * dt);
    }
    if (pointerHeld) return value;
    return Numeric::MoveTowards(value, 0.0f, KeyboardStick::kReturnRate * dt);
}

float Throttle(float value, int pressed, float heldFor, float dt) {
    if (pressed == 0) return value;
    const auto direction = static_cast<float>(pressed);
    // A hold time of 0 marks a new press, so the caller must add dt only after the step or the
    // nudge is lost.
    if (heldFor <= 0.0f) value += direction * KeyboardStick::kThrottleNudge;
    // The part of this step that lies past the delay: held for 0.29 with a dt of 0.02, only 0.01
    // seconds count. Early in a press it is negative and nothing moves.
    const float moving = heldFor + dt - std::max(heldFor, KeyboardStick::kThrottleHoldDelay);
    if (moving > 0.0f) value = Numeric::MoveTowards(value, direction, KeyboardStick::kThrottleRate * moving);
    return Numeric::Clamp(value, -1.0f, 1.0f);
}

int Horizontal(KeyboardStick::Held keys) { return (keys.right ? 1 : 0) - (keys.left ? 1 : 0); }

}  // namespace

Vector2 KeyboardStick::Step(Vector2 deflection, Held keys, float throttleHeldFor, bool verticalIsThrottle,
                            bool pointerHeld, float dt) {
    return {Attitude(deflection.x, Horizontal(keys), pointerHeld, dt),
            verticalIsThrottle ? Throttle(deflection.y, Vertical(keys), throttleHeldFor, dt)
                               : Attitude(deflection.y, Vertical(keys), pointerHeld, dt)};
}

}  // namespace qd

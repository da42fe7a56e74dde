#include "controls/KeyboardStick.h"

#include "platform/math/Numeric.h"

namespace qd {

namespace {

float Axis(float value, int pressed, float rate, bool springs, bool pointerHeld, float dt) {
    if (pressed != 0) {
        // A springing axis pressed the other way passes through the centre as fast as it returns.
        const bool reversing = springs && value * static_cast<float>(pressed) < 0.0f;
        return Numeric::MoveTowards(value, static_cast<float>(pressed),
                                    (reversing ? KeyboardStick::kReturnRate : rate) * dt);
    }
    if (!springs || pointerHeld) return value;
    return Numeric::MoveTowards(value, 0.0f, KeyboardStick::kReturnRate * dt);
}

}  // namespace

Vector2 KeyboardStick::Step(Vector2 deflection, Held keys, bool verticalIsThrottle, bool verticalSprings,
                            bool pointerHeld, float dt) {
    const int horizontal = (keys.right ? 1 : 0) - (keys.left ? 1 : 0);
    const int vertical = (keys.up ? 1 : 0) - (keys.down ? 1 : 0);
    return {Axis(deflection.x, horizontal, kDeflectRate, true, pointerHeld, dt),
            Axis(deflection.y, vertical, verticalIsThrottle ? kThrottleRate : kDeflectRate, verticalSprings,
                 pointerHeld, dt)};
}

}  // namespace qd

/*
 * Scalar helpers for smoothing, rounding, stepping and wrapping angles, without shared state; the
 * caller keeps SmoothDamp's velocity between calls.
 */
#include "platform/math/Numeric.h"

#include <algorithm>

namespace qd::Numeric {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    const float s = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / s;
    const float x = omega * deltaTime;
    // Approximates exp(-x); for x >= 0 it stays within 0..1, so a long frame cannot make the
    // spring blow up.
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * k;
    float out = target + (change + temp) * k;
    // Never overshoot: once past the target, stop on it.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = 0.0f;
    }
    return out;
}

float Round(float v) {
    const float f = std::floor(v);
    const float diff = v - f;
    if (diff < 0.5f) return f;
    if (diff > 0.5f) return f + 1.0f;
    // Works below zero too: -2.5 floors to -3, which is odd, so the result is -2.
    return std::fmod(f, 2.0f) == 0.0f ? f : f + 1.0f;
}

int RoundToInt(float v) { return static_cast<int>(Round(v)); }

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// Floor, unlike truncation, wraps negatives upwards: -30 with length 360 gives 330.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float DeltaAngle(float current, float target) {
    // From 350 to 10, -340 wraps to 20; from 10 to 350, 340 becomes -20.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-7f);
}

}  // namespace qd::Numeric

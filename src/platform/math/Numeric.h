#pragma once

#include <cmath>
#include <numbers>

namespace qd::Numeric {

inline constexpr float Pi = std::numbers::pi_v<float>;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;

// The lower bound is tested first, so a range with lo > hi yields lo.
constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

constexpr float SmoothStep(float from, float to, float t) {
    float s = Clamp01(t);
    s = -2.0f * s * s * s + 3.0f * s * s;
    return to * s + from * (1.0f - s);
}

// Critically damped spring towards target, with no speed limit. `velocity` is updated in place.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

// Nearest integer with halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
int RoundToInt(float v);
float Round(float v);

constexpr float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

float MoveTowards(float current, float target, float maxDelta);
// Wraps into [0, length).
float Repeat(float t, float length);
// Shortest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
bool Approximately(float a, float b);

}  // namespace qd::Numeric

#include "battle/bots/BotFlightControl.h"

#include <cmath>

#include "platform/math/Curve.h"
#include "platform/math/Numeric.h"

namespace qd {

namespace {

// How quickly a velocity error is worked off, per second: brisk, well short of what makes the
// tilt chase its own tail.
constexpr float kVelocityGain = 1.6f;
constexpr float kClimbGain = 2.5f;
// Full yaw stick until the nose is this many seconds of turning from its heading.
constexpr float kYawLead = 0.2f;

Vector3 Horizontal(Vector3 v) { return {v.x, 0.0f, v.z}; }

}  // namespace

Vector4 BotFlightControl::Commands(const Drone& drone, const Goal& goal) {
    const float yawRad = drone.yaw * Numeric::Deg2Rad;
    const Vector3 forward{std::sin(yawRad), 0.0f, std::cos(yawRad)};
    const Vector3 right{std::cos(yawRad), 0.0f, -std::sin(yawRad)};
    const float mass = std::max(drone.mass, 0.01f);

    // Level flight: the tilt is the acceleration wanted, and on top of it what the drag takes.
    const Vector3 v = Horizontal(drone.velocity);
    const float speed = v.Magnitude();
    Vector3 accel =
        (Horizontal(goal.velocity) - v) * kVelocityGain + v * (drone.bodyDrag + drone.airDrag * speed / mass);
    const float maxTiltRad = Numeric::Clamp(drone.maxTilt, 1.0f, 80.0f) * Numeric::Deg2Rad;
    const float maxAccel = kGravity * std::tan(maxTiltRad);
    if (accel.Magnitude() > maxAccel) accel = accel.Normalized() * maxAccel;
    const float pitch = std::atan2(Vector3::Dot(accel, forward), kGravity) / maxTiltRad;
    const float roll = std::atan2(Vector3::Dot(accel, right), kGravity) / maxTiltRad;

    // Up and down: the centre of the stick holds the height, above it the motors add up to their
    // ceiling, below it they fall away to nothing.
    const float climbAccel = (goal.velocity.y - drone.velocity.y) * kClimbGain;
    const float weight = mass * kGravity;
    const float spare = std::max(drone.thrustCeiling * kGravity - weight, 0.1f);
    const float throttle = climbAccel >= 0.0f ? climbAccel * mass / spare : climbAccel * mass / weight;

    const float turn = Numeric::DeltaAngle(drone.yaw, goal.yaw);
    const float rate = std::max(drone.yawRate, 1.0f);
    const float yaw = turn / std::max(rate * kYawLead, 1.0f) + goal.yawRate / rate;

    return {Numeric::Clamp(pitch, -1.0f, 1.0f), Numeric::Clamp(roll, -1.0f, 1.0f),
            Numeric::Clamp(throttle, -1.0f, 1.0f), Numeric::Clamp(yaw, -1.0f, 1.0f)};
}

float BotFlightControl::StickFor(const Curve& curve, float command) {
    const float wanted = std::fabs(command);
    if (wanted <= 0.0f) return 0.0f;
    // The curve rises from 0 to 1 over the stick's travel (it may dip below 0 near the centre,
    // which the pipeline clamps away): halve the interval to the deflection that gives it.
    float low = 0.0f;
    float high = 1.0f;
    if (Numeric::Clamp01(curve.Evaluate(high)) < wanted) return Numeric::Sign(command);
    for (int i = 0; i < 14; ++i) {
        const float mid = 0.5f * (low + high);
        if (Numeric::Clamp01(curve.Evaluate(mid)) < wanted) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return Numeric::Sign(command) * high;
}

Vector4 BotFlightControl::Sticks(const Curve& curve, Vector4 commands) {
    return {StickFor(curve, commands.x), StickFor(curve, commands.y), StickFor(curve, commands.z),
            StickFor(curve, commands.w)};
}

float BotFlightControl::TopSpeed(const Drone& drone) {
    const float mass = std::max(drone.mass, 0.01f);
    const float accel = kGravity * std::tan(Numeric::Clamp(drone.maxTilt, 1.0f, 80.0f) * Numeric::Deg2Rad);
    // accel = bodyDrag·v + airDrag/mass·v²
    const float a = drone.airDrag / mass;
    const float b = drone.bodyDrag;
    if (a <= 1e-6f) return b > 1e-6f ? accel / b : 30.0f;
    return (-b + std::sqrt(b * b + 4.0f * a * accel)) / (2.0f * a);
}

}  // namespace qd

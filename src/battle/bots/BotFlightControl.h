#pragma once

#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace qd {

class Curve;

// The pilot's hands: from the velocity and heading it wants to the four commands of the stable
// flight model, and from those to the deflections of the on-screen sticks that give them through
// the player's input curve. It flies by the drone's settings as a player feels them (how far a
// full stick tilts it, how fast it turns, how strong its motors are), never by touching the
// flight model.
class BotFlightControl {
public:
    // The drone as its pilot knows it.
    struct Drone {
        Vector3 velocity;
        float yaw = 0.0f;            // degrees, the nose's heading
        float mass = 0.6f;           // kg
        float thrustCeiling = 1.7f;  // kg the motors lift at full throttle
        float maxTilt = 30.0f;       // degrees at full pitch or roll stick
        float yawRate = 50.0f;       // degrees per second at full yaw stick
        float airDrag = 0.0f;        // newtons per (m/s)² of forward or sideways speed
        float bodyDrag = 0.3f;       // the body's linear drag, per second
    };
    // What the pilot asks for this frame: a world velocity (y the climb rate) and a heading,
    // with the rate at which that heading moves (degrees per second, to the right), so that the
    // nose keeps up with a moving aim instead of trailing it.
    struct Goal {
        Vector3 velocity;
        float yaw = 0.0f;
        float yawRate = 0.0f;
    };

    static constexpr float kGravity = 9.81f;

    // Pitch, roll, throttle and yaw commands for the stable model with the centred throttle and
    // height hold, each -1..1.
    static Vector4 Commands(const Drone& drone, const Goal& goal);
    // The stick deflections that `curve` turns into `commands`.
    static Vector4 Sticks(const Curve& curve, Vector4 commands);
    // The deflection (-1..1) that `curve` turns into `command`.
    static float StickFor(const Curve& curve, float command);
    // The fastest the drone flies level: its whole tilt spent against the drag.
    static float TopSpeed(const Drone& drone);
};

}  // namespace qd

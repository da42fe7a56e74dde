#pragma once

#include "platform/core/Component.h"

namespace qd {

class Rigidbody;
struct FlightSettings;

// What the game asks of a drone's flight model, whichever law it flies by: the player's
// settings at every placement on a pad, its body, and what the instruments and the telemetry
// show. Switching the component off grounds the drone, as a crash does.
class DroneFlightModel : public Component {
public:
    // Taken at a placement on a pad: what the player changes in between reaches the drone at
    // its next one. What a model follows while flying it keeps following by itself.
    virtual void ApplyFlightSettings(const FlightSettings& settings) = 0;
    // Placed on a pad facing this heading, degrees.
    virtual void FaceHeading(float yawDegrees) = 0;
    virtual Rigidbody* Body() const = 0;
    // The thrust the last physics step gave, N.
    virtual float Thrust() const = 0;
    // How fast it flies, m/s: what a hit is weighed by.
    virtual float Speed() const = 0;
};

}  // namespace qd

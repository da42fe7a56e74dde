#pragma once

namespace qd {

// How a force or torque given to a body is read.
enum class ForceMode {
    Force,          // newtons (newton-metres), spread over the next step; scaled by the mass
    Impulse,        // newton-seconds, all at once; scaled by the mass
    Acceleration,   // m/s² (rad/s²) over the next step, whatever the mass
    VelocityChange  // m/s (rad/s) all at once, whatever the mass
};

}  // namespace qd

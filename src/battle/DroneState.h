#pragma once

#include <array>
#include <cstdint>

#include "platform/math/Vector3.h"

namespace qd {

class StateStream;

// One write of a drone's state stream, in the stream's order: health cut to a whole number,
// the firing flag, the position and the displacement since the previous write, the three Euler
// angles a byte each, and the local scale. Which of the last three parts go out is the drone's
// synchronisation flags; both ends come from one template and so agree on them.
struct DroneState {
    struct Parts {
        bool position = true;
        bool rotation = true;
        bool scale = false;
    };

    std::int32_t health = 0;
    bool isShooting = false;
    Vector3 position;
    Vector3 direction;
    std::array<std::uint8_t, 3> euler{};
    Vector3 scale{1.0f, 1.0f, 1.0f};

    void Write(StateStream& stream, Parts parts) const;
    // False when the write was shorter than the parts call for.
    bool Read(StateStream& stream, Parts parts);

    // Health as it travels: truncated toward zero.
    static std::int32_t HealthValue(float health);
    // An angle in [0, 360) degrees as angle / 360 * 255 truncated, and back as byte / 255 * 360:
    // steps of about 1.41 degrees.
    static std::uint8_t AngleByte(float degrees);
    static float ByteAngle(std::uint8_t byte);
    static std::array<std::uint8_t, 3> EulerBytes(Vector3 degrees);
    static Vector3 EulerOf(const std::array<std::uint8_t, 3>& bytes);
};

}  // namespace qd

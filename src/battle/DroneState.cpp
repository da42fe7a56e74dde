/*
 * Turns a drone's state into stream fields and back. Write and Read go through the same fields in
 * the same order under the same flags, so a change to one needs the same change in the other; the
 * stream carries no mark of which parts are present.
 */
#include "battle/DroneState.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/net/StateStream.h"

namespace qd {

void DroneState::Write(StateStream& s, Parts parts) const {
    s.WriteInt32(health);
    s.WriteBool(isShooting);
    if (parts.position) {
        s.WriteFloat3(position.x, position.y, position.z);
        s.WriteFloat3(direction.x, direction.y, direction.z);
    }
    if (parts.rotation) s.WriteBytes(euler);
    if (parts.scale) s.WriteFloat3(scale.x, scale.y, scale.z);
}

bool DroneState::Read(StateStream& s, Parts parts) {
    health = s.ReadInt32();
    isShooting = s.ReadBool();
    if (parts.position) {
        s.ReadFloat3(position.x, position.y, position.z);
        s.ReadFloat3(direction.x, direction.y, direction.z);
    }
    if (parts.rotation) s.ReadBytes(euler);
    if (parts.scale) s.ReadFloat3(scale.x, scale.y, scale.z);
    return s.Ok();
}

std::int32_t DroneState::HealthValue(float health) {
    // Far below zero is as dead as zero; the cast itself must stay defined.
    constexpr float kLowest = static_cast<float>(std::numeric_limits<std::int32_t>::min() / 2);
    // The negated comparison also catches NaN, which therefore travels as dead. The upper bound
    // below keeps the cast within 32 bits.
    if (!(health > kLowest)) return static_cast<std::int32_t>(kLowest);
    return static_cast<std::int32_t>(std::min(health, 1e9f));
}

std::uint8_t DroneState::AngleByte(float degrees) {
    // 90 degrees gives 63.75, is sent as 63 and comes back as about 88.9. The clamp makes 254 the
    // highest byte sent, and negative or non-finite angles become 0.
    const float v = degrees / 360.0f * 255.0f;
    return static_cast<std::uint8_t>(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 254.999f));
}

float DroneState::ByteAngle(std::uint8_t byte) { return static_cast<float>(byte) / 255.0f * 360.0f; }

std::array<std::uint8_t, 3> DroneState::EulerBytes(Vector3 d) {
    return {AngleByte(d.x), AngleByte(d.y), AngleByte(d.z)};
}

Vector3 DroneState::EulerOf(const std::array<std::uint8_t, 3>& b) {
    return {ByteAngle(b[0]), ByteAngle(b[1]), ByteAngle(b[2])};
}

}  // namespace qd

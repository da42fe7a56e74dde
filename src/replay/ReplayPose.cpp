#include <algorithm>
#include <cmath>

#include "replay/Replay.h"

namespace qd {

namespace {

// The three smaller components of a unit quaternion each lie within ±1/√2.
constexpr float kSmallestScale = 32767.0f * 1.41421356f;
constexpr double kLargestMillimetres = 2.0e9;

std::int32_t Millimetres(float metres) {
    const double mm =
        std::clamp(std::round(static_cast<double>(metres) * 1000.0), -kLargestMillimetres, kLargestMillimetres);
    return std::isfinite(mm) ? static_cast<std::int32_t>(mm) : 0;
}

}  // namespace

ReplayPose ReplayPose::Of(Vector3 position, Quaternion rotation) {
    ReplayPose pose;
    pose.millimetres = {Millimetres(position.x), Millimetres(position.y), Millimetres(position.z)};
    std::array<float, 4> q{rotation.x, rotation.y, rotation.z, rotation.w};
    float length = 0.0f;
    for (float c : q) length += c * c;
    length = std::sqrt(length);
    if (!(length > 1e-6f) || !std::isfinite(length)) q = {0.0f, 0.0f, 0.0f, 1.0f}, length = 1.0f;
    std::size_t largest = 0;
    for (std::size_t i = 1; i < 4; ++i)
        if (std::fabs(q[i]) > std::fabs(q[largest])) largest = i;
    // q and -q are one rotation: the left-out component is made positive, so its sign need not
    // be kept.
    const float sign = q[largest] < 0.0f ? -1.0f : 1.0f;
    std::size_t at = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        if (i == largest) continue;
        const float c = std::clamp(q[i] * sign / length * kSmallestScale, -32767.0f, 32767.0f);
        pose.smallest[at++] = static_cast<std::int16_t>(std::lround(c));
    }
    pose.largest = static_cast<std::uint8_t>(largest);
    return pose;
}

Vector3 ReplayPose::Position() const {
    // Through a double, so that the nearest float comes back and quantises to the same again.
    auto metres = [](std::int32_t mm) { return static_cast<float>(static_cast<double>(mm) * 0.001); };
    return {metres(millimetres[0]), metres(millimetres[1]), metres(millimetres[2])};
}

Quaternion ReplayPose::Rotation() const {
    std::array<float, 4> q{};
    float sum = 0.0f;
    const std::size_t left = largest & 3u;
    std::size_t at = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        if (i == left) continue;
        q[i] = static_cast<float>(smallest[at++]) / kSmallestScale;
        sum += q[i] * q[i];
    }
    q[left] = std::sqrt(std::max(0.0f, 1.0f - sum));
    Quaternion r;
    r.x = q[0];
    r.y = q[1];
    r.z = q[2];
    r.w = q[3];
    return r.Normalized();
}

}  // namespace qd

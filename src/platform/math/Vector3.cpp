/*
 * Interpolates, steps and measures angles between vectors, handling zero lengths before any
 * division.
 */
#include "platform/math/Vector3.h"

#include "platform/math/Numeric.h"

namespace qd {

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    t = Numeric::Clamp01(t);
    return a + (b - a) * t;
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    const Vector3 d = target - current;
    const float sq = d.SqrMagnitude();
    // A zero distance returns here, before the division by it; otherwise a negative delta skips
    // the snap and moves away from the target.
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + d / std::sqrt(sq) * maxDistanceDelta;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    const float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the ratio just past 1, where acos would give NaN.
    const float c = Numeric::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(c) * Numeric::Rad2Deg;
}

}  // namespace qd

/*
 * Keeps keys in time order so that evaluation can binary-search for the two keys around a time and
 * blend them.
 */
#include "platform/math/Curve.h"

#include <algorithm>

namespace qd {

Curve::Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

// A key whose time is already present goes after its equals, the same order the constructor's
// stable sort gives.
void Curve::AddKey(Keyframe key) {
    auto at =
        std::upper_bound(keys_.begin(), keys_.end(), key.time, [](float t, const Keyframe& k) { return t < k.time; });
    keys_.insert(at, key);
}

float Curve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // With time strictly between the end keys, the result has a key before it, so right - 1 is
    // valid.
    auto right =
        std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *right;
    const Keyframe& k0 = *(right - 1);
    const float span = k1.time - k0.time;
    if (span <= 0.0f) return k1.value;
    const float t = (time - k0.time) / span;
    const float t2 = t * t;
    const float t3 = t2 * t;
    // Slopes are per unit of time; scaling by span fits them to t in 0..1. A slope of 3 over a
    // span of 2 becomes 6.
    const float m0 = k0.outTangent * span;
    const float m1 = k1.inTangent * span;
    return (2 * t3 - 3 * t2 + 1) * k0.value + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * k1.value + (t3 - t2) * m1;
}

}  // namespace qd

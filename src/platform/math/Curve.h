#pragma once

#include <vector>

namespace qd {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// Key-framed curve: cubic Hermite between neighbouring keys using the left key's out-slope and
// the right key's in-slope; the end values are held outside the keys.
class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<Keyframe> keys);

    float Evaluate(float time) const;
    const std::vector<Keyframe>& Keys() const { return keys_; }
    void AddKey(Keyframe key);

private:
    std::vector<Keyframe> keys_;  // kept sorted by time
};

}  // namespace qd

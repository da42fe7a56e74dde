#pragma once

#include <cstdint>

#include "platform/math/Vector3.h"

namespace qd {

// What one playing voice of the sound output is told each frame. Positions are in the game's
// world axes (left-handed, metres); a backend converts them to its own.
struct VoiceSettings {
    // 0: none (the voice stays silent).
    std::uint32_t buffer = 0;
    float gain = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    // True: `position` is relative to the listener and the voice is not attenuated by distance.
    bool listenerRelative = true;
    Vector3 position;
    // Distance (m) within which a positional voice plays at full gain; beyond it the gain falls
    // as reference / distance.
    float referenceDistance = 2.0f;
};

}  // namespace qd

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qd {

// Mono 16-bit samples at a sample rate: what a sound buffer is made from.
struct AudioClip {
    std::vector<std::int16_t> samples;
    int sampleRate = 44100;

    float Seconds() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
    }
};

}  // namespace qd

/*
 * Computes the cloud and ripple pictures on the CPU from hashed value noise. Lattice gives
 * repeatable corner values, ValueNoise blends them, and Fractal sums octaves into a height field
 * that is either stretched into cloud bytes or differenced into slopes. Fixed seeds make each
 * picture the same on every run, and a size of zero or less gives an empty result.
 */
#include "platform/render/gl/SkyTextures.h"

#include <algorithm>
#include <cmath>

namespace qd::SkyTextures {

namespace {

// A lattice value from its corner, repeating every `period` cells, so the noise tiles.
float Lattice(int x, int y, int period, std::uint32_t seed) {
    // The remainder of a negative number is negative in C++, hence the second step: with period 4,
    // -1 becomes 3.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps the low 16 bits, giving 0 to 1 with both ends included.
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

// Eases 0..1 with zero slope at both ends, so neighbouring cells meet without a visible crease.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

float ValueNoise(float x, float y, int period, std::uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = Smooth(x - static_cast<float>(x0)), fy = Smooth(y - static_cast<float>(y0));
    const float a = Lattice(x0, y0, period, seed), b = Lattice(x0 + 1, y0, period, seed);
    const float c = Lattice(x0, y0 + 1, period, seed), d = Lattice(x0 + 1, y0 + 1, period, seed);
    return (a + (b - a) * fx) * (1.0f - fy) + (c + (d - c) * fx) * fy;
}

// Five octaves, each of twice the detail and half the weight; 0..1.
std::vector<float> Fractal(int size, int baseCells, std::uint32_t seed) {
    std::vector<float> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0.0f);
    float weightSum = 0.0f;
    float weight = 1.0f;
    int cells = baseCells;
    for (int octave = 0; octave < 5; ++octave) {
        // Maps the picture's width onto exactly `cells` lattice cells. At size 256 with 4 cells,
        // the last texel sits at 3.98 and blends towards corner 4, which wraps to corner 0, so the
        // edges join.
        const float scale = static_cast<float>(cells) / static_cast<float>(size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                out[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)] +=
                    weight * ValueNoise(static_cast<float>(x) * scale, static_cast<float>(y) * scale, cells,
                                        seed + static_cast<std::uint32_t>(octave) * 977u);
        weightSum += weight;
        weight *= 0.5f;
        cells *= 2;
    }
    // The five weights add up to 1.9375; dividing by that brings the sum back to 0..1.
    for (float& v : out) v /= weightSum;
    return out;
}

// Clamping comes first because the callers' scaling can leave 0..1. A value of 0.5 rounds to 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

std::vector<std::uint8_t> CloudNoise(int size) {
    if (size <= 0) return {};
    const std::vector<float> noise = Fractal(size, 4, 12345u);
    // Fractal noise bunches around the middle; stretch it so the sky gets clear gaps and solid
    // cloud alike.
    std::vector<std::uint8_t> out(noise.size());
    // A noise value of 0.3 becomes 0.14, while those below about 0.22 or above 0.78 saturate at 0
    // or 255.
    for (std::size_t i = 0; i < noise.size(); ++i) out[i] = Byte((noise[i] - 0.5f) * 1.8f + 0.5f);
    return out;
}

std::vector<std::uint8_t> RippleSlopes(int size) {
    if (size <= 0) return {};
    const std::vector<float> h = Fractal(size, 8, 777u);
    const auto at = [&](int x, int y) {
        // Adding `size` once is enough, as the loops below step at most one texel outside the
        // picture.
        x = (x + size) % size;
        y = (y + size) % size;
        return h[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)];
    };
    // Central differences of the height, scaled so the steepest slopes use most of a byte.
    const float gain = static_cast<float>(size) / 16.0f;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 2u);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (at(x + 1, y) - at(x - 1, y)) * gain;
            const float dz = (at(x, y + 1) - at(x, y - 1)) * gain;
            const std::size_t i =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 2u;
            // Slopes from -1 to 1 fill the byte and steeper ones are clamped. The water shader
            // adds two reads and subtracts 1, cancelling both 0.5 offsets.
            out[i] = Byte(dx * 0.5f + 0.5f);
            out[i + 1] = Byte(dz * 0.5f + 0.5f);
        }
    return out;
}

}  // namespace qd::SkyTextures

/*
 * Computes a four-channel picture from layered value noise, with no stored data and no random
 * state, so the same size gives the same bytes. Hash gives a value per lattice point, Noise blends
 * between those points, and Fractal adds finer layers. Build mixes them into one pattern per
 * channel.
 */
#include "platform/render/gl/GroundDetail.h"

#include <algorithm>
#include <cmath>

namespace qd {

namespace {

// Unsigned arithmetic makes the overflow wrap in a defined way. The low 24 bits fit a float
// exactly and give 0 to 1, both ends included.
float Hash(int x, int y, int seed) {
    auto h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
             static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// Smooth value noise on a lattice of `period` cells across the picture, wrapping at its edges.
float Noise(float u, float v, int period, int seed) {
    const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // The second modulo handles negative cells: with a period of 64, -1 becomes 63.
    const auto wrap = [period](int i) { return ((i % period) + period) % period; };
    const auto at = [&](int i, int j) { return Hash(wrap(i), wrap(j), seed); };
    // Eases the blend so that its slope is zero at lattice points, which hides the grid.
    const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Each octave doubles the cells and halves the weight. Dividing by the total keeps the result
// within 0 to 1: three octaves weigh 0.5 + 0.25 + 0.125 = 0.875.
float Fractal(float u, float v, int period, int octaves, int seed) {
    float sum = 0.0f, weight = 0.5f, total = 0.0f;
    for (int o = 0; o < octaves; ++o, period *= 2, weight *= 0.5f) {
        sum += Noise(u, v, period, seed + o) * weight;
        total += weight;
    }
    return sum / total;
}

// Adding 0.5 rounds to nearest, so 0.5 becomes 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

std::vector<std::uint8_t> GroundDetail::Build(int size) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4u);
    const float step = 1.0f / static_cast<float>(size);
    constexpr float kTwoPi = 6.2831853f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples at pixel centres: at size 64 the first u is 0.5 / 64.
            const float u = (static_cast<float>(x) + 0.5f) * step, v = (static_cast<float>(y) + 0.5f) * step;
            // Grass: fine tufts over soft clumps, the tufts stretched a little along one way.
            const float tufts = Fractal(u, v, 64, 2, 11);
            // Halving v makes the cells twice as long that way, and the inner noise bends them.
            const float blades = Noise(u, v * 0.5f + Noise(u, v, 16, 3) * 0.08f, 128, 17);
            const float grass = 0.15f + 0.7f * (0.45f * Fractal(u, v, 8, 3, 5) + 0.3f * tufts + 0.25f * blades);
            // Earth: mottled, with pebbles where a cell's hash says so.
            const float mottle = Fractal(u, v, 16, 3, 23);
            const float cell = Noise(u, v, 96, 29);
            // Only high cells become pebbles: 0.78 gives 0, 0.88 gives 0.6.
            const float pebble = std::clamp((cell - 0.78f) * 6.0f, 0.0f, 1.0f);
            const float earth = 0.2f + 0.55f * mottle + 0.25f * pebble;
            // Rock: ridges of folded noise show as cracks and ledges.
            const float ridge = 1.0f - std::fabs(2.0f * Fractal(u, v, 8, 4, 31) - 1.0f);
            const float rock = 0.15f + 0.5f * ridge * ridge + 0.3f * Fractal(u, v, 32, 2, 37);
            // Sand: ripples, bent by noise, over a fine grain.
            const float bend = Fractal(u, v, 4, 2, 41);
            // Sixteen whole waves fit along each edge, so the ripples meet when the picture
            // repeats.
            const float ripple = 0.5f + 0.5f * std::sin(kTwoPi * (16.0f * (u + v) + 3.0f * bend));
            const float sand = 0.3f + 0.25f * ripple + 0.4f * Noise(u, v, 128, 43);
            std::uint8_t* p =
                out.data() +
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4u;
            p[0] = Byte(grass);
            p[1] = Byte(earth);
            p[2] = Byte(rock);
            p[3] = Byte(sand);
        }
    }
    return out;
}

}  // namespace qd

#pragma once

#include <cstdint>
#include <vector>

namespace qd {

// Pictures the sky and the water sample, made at start-up so that nothing must be shipped. Both
// tile seamlessly: the clouds drift and the ripples scroll across the whole map with them.
namespace SkyTextures {

// Fractal value noise, one byte a texel, `size` × `size` (a power of two), rows from the top.
std::vector<std::uint8_t> CloudNoise(int size);

// The slopes of a wavy surface as two bytes a texel (d/dx, d/dz, 128 flat), `size` × `size`.
// Taken from the same kind of noise, so the ripples have no direction of their own.
std::vector<std::uint8_t> RippleSlopes(int size);

}  // namespace SkyTextures

}  // namespace qd

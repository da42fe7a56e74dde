/*
 * Turns a short description of hills, noise and level patches into a grid of heights. The
 * unlevelled height at a point is the base plus hills plus seeded noise, and depends only on the
 * point and the description. Generation settles the patches' heights from it first, then blends
 * the samples towards them and hands the grid to the terrain.
 */
#include "content/map/ProceduralTerrain.h"

#include <cmath>

#include "platform/math/Numeric.h"

namespace qd {

namespace {

// Integer hash of a lattice point; plain integer arithmetic keeps the ground identical on
// every machine, which a standard-library distribution would not promise.
float Lattice(std::int32_t x, std::int32_t z, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(z) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // The low 24 bits convert to float exactly, so the result runs from -1 to 1 inclusive.
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF) * 2.0f - 1.0f;
}

// The slope is zero at 0 and 1, so neighbouring noise cells join without a crease.
float Fade(float t) { return t * t * (3.0f - 2.0f * t); }

float ValueNoise(float x, float z, std::uint32_t seed) {
    const float fx = std::floor(x);
    const float fz = std::floor(z);
    // Floored before the cast, which alone would round -0.5 to 0 and fold the cells about the
    // origin.
    const auto ix = static_cast<std::int32_t>(fx);
    const auto iz = static_cast<std::int32_t>(fz);
    const float tx = Fade(x - fx);
    const float tz = Fade(z - fz);
    const float a = Numeric::LerpUnclamped(Lattice(ix, iz, seed), Lattice(ix + 1, iz, seed), tx);
    const float b = Numeric::LerpUnclamped(Lattice(ix, iz + 1, seed), Lattice(ix + 1, iz + 1, seed), tx);
    return Numeric::LerpUnclamped(a, b, tz);
}

// 1 at the centre, 0 from the radius on, with a level top and foot.
float Bump(float distance, float radius) {
    if (distance >= radius) return 0.0f;
    return 0.5f * (1.0f + std::cos(Numeric::Pi * distance / radius));
}

}  // namespace

float ProceduralTerrain::RawHeight(float x, float z) const {
    float h = base;
    for (const Hill& hill : hills) {
        const float d = Vector2{x - hill.centre.x, z - hill.centre.y}.Magnitude();
        h += hill.height * Bump(d, hill.radius);
    }
    if (roughness != 0.0f && roughnessScale > 0.0f) {
        const float u = x / roughnessScale;
        const float v = z / roughnessScale;
        const float n = ValueNoise(u, v, seed) + 0.5f * ValueNoise(u * 2.0f + 17.0f, v * 2.0f - 31.0f, seed + 1u);
        // The two layers reach at most 1 + 0.5, so dividing by 1.5 keeps the undulation within
        // roughness either way.
        h += roughness * n / 1.5f;
    }
    return h;
}

MapTerrain ProceduralTerrain::Generate(int countX, int countZ, float sizeX, float sizeZ) const {
    // Taken from the unlevelled ground, so one flat's height never depends on another's.
    std::vector<float> targets;
    targets.reserve(flats.size());
    for (const Flat& flat : flats)
        targets.push_back(flat.height ? *flat.height : RawHeight(flat.centre.x, flat.centre.y));

    std::vector<float> heights(static_cast<std::size_t>(countX) * static_cast<std::size_t>(countZ));
    for (int iz = 0; iz < countZ; ++iz) {
        // Dividing by count - 1 puts the outer samples exactly on the edges; both counts must be
        // at least 2.
        const float z = -sizeZ * 0.5f + sizeZ * static_cast<float>(iz) / static_cast<float>(countZ - 1);
        for (int ix = 0; ix < countX; ++ix) {
            const float x = -sizeX * 0.5f + sizeX * static_cast<float>(ix) / static_cast<float>(countX - 1);
            float h = RawHeight(x, z);
            // Where flats overlap, the later one in the list wins.
            for (std::size_t f = 0; f < flats.size(); ++f) {
                const Flat& flat = flats[f];
                const float d = Vector2{x - flat.centre.x, z - flat.centre.y}.Magnitude();
                // With radius 20 the blend is 10 wide: full weight up to 20, half at 25, none from
                // 30.
                const float blend = flat.radius * 0.5f;
                const float w =
                    d <= flat.radius ? 1.0f : 1.0f - Numeric::SmoothStep(0.0f, 1.0f, (d - flat.radius) / blend);
                h = Numeric::LerpUnclamped(h, targets[f], w);
            }
            heights[static_cast<std::size_t>(iz) * static_cast<std::size_t>(countX) + static_cast<std::size_t>(ix)] = h;
        }
    }
    return MapTerrain(countX, countZ, sizeX, sizeZ, std::move(heights));
}

}  // namespace qd

#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "content/map/MapTerrain.h"
#include "platform/math/Vector2.h"

namespace qd {

// A small description of rolling ground that is cheaper to write and read than a grid of
// heights. The same description always gives the same heights, to the bit.
struct ProceduralTerrain {
    struct Hill {
        Vector2 centre;  // world x, z
        float radius = 1.0f;
        float height = 1.0f;  // negative for a hollow
    };
    // Levels the ground to one height inside `radius`, blending back over half a radius more.
    struct Flat {
        Vector2 centre;
        float radius = 1.0f;
        std::optional<float> height;  // the unlevelled height at the centre when absent
    };

    float base = 0.0f;
    std::uint32_t seed = 0;
    float roughness = 0.0f;        // amplitude of the seeded undulation, metres
    float roughnessScale = 50.0f;  // its wavelength, metres
    std::vector<Hill> hills;
    std::vector<Flat> flats;

    // Height before levelling, at any world point.
    float RawHeight(float x, float z) const;
    MapTerrain Generate(int countX, int countZ, float sizeX, float sizeZ) const;
};

}  // namespace qd

#pragma once

#include <vector>

#include "platform/math/Vector3.h"
#include "platform/render/Mesh.h"

namespace qd {

// A grid of heights turned into triangles, cut into square parts so that a camera low over the
// ground draws only what lies ahead. A wide apron continues the edge outwards, so that the
// world fades into the fog instead of ending at a cliff.
class TerrainMesh {
public:
    static constexpr int kChunkCells = 16;

    // `heights` row by row, x fastest (heights[z * countX + x]), metres along the mesh's y; the
    // grid spans sizeX along x and sizeZ along z from its first sample at `corner`. The cells
    // are split along the same diagonal as the heightfield the physics collides with, so that
    // what a drone lands on is what it sees. Empty for fewer than 2 × 2 samples or a height
    // count that does not match them.
    static Mesh Build(int countX, int countZ, float sizeX, float sizeZ, const std::vector<float>& heights,
                      Vector3 corner = Vector3::Zero());
};

}  // namespace qd

#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/gl/MeshData.h"

namespace qd {

class HeightfieldCollider;

// A heightfield turned into triangles in the collider's own frame (origin at the grid's corner),
// cut into square chunks so that a camera low over the ground draws only what lies ahead. A
// wide apron continues the edge outwards, so that the world fades into the fog instead of
// ending at a cliff.
class TerrainMesh {
public:
    struct Chunk {
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        Vector3 centre;
        float radius = 0.0f;
    };

    static constexpr int kChunkCells = 16;

    // The grid's triangles split each cell along the same diagonal as the collision shape, so
    // that what a drone lands on is what it sees.
    static void Build(const HeightfieldCollider& field, MeshData& mesh, std::vector<Chunk>& chunks);
};

}  // namespace qd

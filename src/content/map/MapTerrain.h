#pragma once

#include <vector>

#include "platform/math/TerrainGrid.h"
#include "platform/math/Vector3.h"

namespace qd {

// The ground of a map: a regular grid of heights centred on the world origin, x fastest
// (heights[z * countX + x]). Heights are world heights in metres.
class MapTerrain {
public:
    MapTerrain() = default;
    MapTerrain(int countX, int countZ, float sizeX, float sizeZ, std::vector<float> heights);

    int CountX() const { return grid_.CountX(); }
    int CountZ() const { return grid_.CountZ(); }
    float SizeX() const { return grid_.SizeX(); }
    float SizeZ() const { return grid_.SizeZ(); }
    const std::vector<float>& Heights() const { return grid_.Heights(); }
    const TerrainGrid& Grid() const { return grid_; }
    float HeightAtSample(int x, int z) const { return grid_.Sample(x, z); }

    // World position of the grid's first sample (x = 0, z = 0) at height 0.
    Vector3 Corner() const { return {-SizeX() * 0.5f, 0.0f, -SizeZ() * 0.5f}; }
    bool Contains(float worldX, float worldZ) const;
    // On the same triangles as the terrain's collider (TerrainGrid); points outside take the
    // nearest edge.
    float HeightAt(float worldX, float worldZ) const;

private:
    TerrainGrid grid_;
};

}  // namespace qd

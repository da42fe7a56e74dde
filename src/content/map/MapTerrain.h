#pragma once

#include <vector>

#include "platform/math/Vector3.h"

namespace qd {

// The ground of a map: a regular grid of heights centred on the world origin, x fastest
// (heights[z * countX + x]). Heights are world heights in metres.
class MapTerrain {
public:
    MapTerrain() = default;
    MapTerrain(int countX, int countZ, float sizeX, float sizeZ, std::vector<float> heights);

    int CountX() const { return countX_; }
    int CountZ() const { return countZ_; }
    float SizeX() const { return sizeX_; }
    float SizeZ() const { return sizeZ_; }
    const std::vector<float>& Heights() const { return heights_; }
    float HeightAtSample(int x, int z) const { return heights_[static_cast<std::size_t>(z) * countX_ + x]; }

    // World position of the grid's first sample (x = 0, z = 0) at height 0.
    Vector3 Corner() const { return {-sizeX_ * 0.5f, 0.0f, -sizeZ_ * 0.5f}; }
    bool Contains(float worldX, float worldZ) const;
    // Interpolated over the two triangles of each cell (split along the cell's rising diagonal);
    // points outside take the nearest edge.
    float HeightAt(float worldX, float worldZ) const;

private:
    int countX_ = 0;
    int countZ_ = 0;
    float sizeX_ = 0.0f;
    float sizeZ_ = 0.0f;
    std::vector<float> heights_;
};

}  // namespace qd

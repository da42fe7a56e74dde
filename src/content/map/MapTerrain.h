#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/math/TerrainGrid.h"
#include "platform/math/Vector3.h"

namespace qd {

// The ground of a map: a regular grid of heights centred on the world origin, x fastest
// (heights[z * countX + x]). Heights are world heights in metres.
//
// A generated ground is made the first time its heights are asked for, not when the map is read:
// the game reads every map at start to check it, but flies one.
class MapTerrain {
public:
    using Generator = std::function<std::vector<float>()>;

    MapTerrain() = default;
    MapTerrain(int countX, int countZ, float sizeX, float sizeZ, std::vector<float> heights);
    // `generate` gives the countX * countZ heights; it is called at most once, from whichever
    // thread asks first.
    MapTerrain(int countX, int countZ, float sizeX, float sizeZ, Generator generate);

    int CountX() const { return countX_; }
    int CountZ() const { return countZ_; }
    float SizeX() const { return sizeX_; }
    float SizeZ() const { return sizeZ_; }
    const std::vector<float>& Heights() const { return Grid().Heights(); }
    const TerrainGrid& Grid() const;
    float HeightAtSample(int x, int z) const { return Grid().Sample(x, z); }

    // World position of the grid's first sample (x = 0, z = 0) at height 0.
    Vector3 Corner() const { return {-SizeX() * 0.5f, 0.0f, -SizeZ() * 0.5f}; }
    bool Contains(float worldX, float worldZ) const;
    // On the same triangles as the terrain's collider (TerrainGrid); points outside take the
    // nearest edge.
    float HeightAt(float worldX, float worldZ) const;

private:
    struct Made {
        std::once_flag once;
        Generator generate;
        TerrainGrid grid;
    };

    int countX_ = 0;
    int countZ_ = 0;
    float sizeX_ = 0.0f;
    float sizeZ_ = 0.0f;
    // Shared by copies of one map's terrain, so the ground is made once however often it is copied.
    std::shared_ptr<Made> made_ = std::make_shared<Made>();
};

}  // namespace qd

#include "content/map/MapTerrain.h"

#include <cmath>
#include <utility>

namespace qd {

MapTerrain::MapTerrain(int countX, int countZ, float sizeX, float sizeZ, std::vector<float> heights)
    : grid_(countX, countZ, sizeX, sizeZ, std::move(heights)) {}

bool MapTerrain::Contains(float worldX, float worldZ) const {
    return std::abs(worldX) <= SizeX() * 0.5f && std::abs(worldZ) <= SizeZ() * 0.5f;
}

float MapTerrain::HeightAt(float worldX, float worldZ) const {
    // The same offset from the corner as the collider's, which sits at Corner().
    return grid_.HeightAt(worldX + SizeX() * 0.5f, worldZ + SizeZ() * 0.5f);
}

}  // namespace qd

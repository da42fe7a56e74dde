#include "content/map/MapTerrain.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qd {

MapTerrain::MapTerrain(int countX, int countZ, float sizeX, float sizeZ, std::vector<float> heights)
    : countX_(countX), countZ_(countZ), sizeX_(sizeX), sizeZ_(sizeZ), heights_(std::move(heights)) {}

bool MapTerrain::Contains(float worldX, float worldZ) const {
    return std::abs(worldX) <= sizeX_ * 0.5f && std::abs(worldZ) <= sizeZ_ * 0.5f;
}

float MapTerrain::HeightAt(float worldX, float worldZ) const {
    if (countX_ < 2 || countZ_ < 2) return 0.0f;
    const float cellX = sizeX_ / static_cast<float>(countX_ - 1);
    const float cellZ = sizeZ_ / static_cast<float>(countZ_ - 1);
    const float gx = std::clamp((worldX + sizeX_ * 0.5f) / cellX, 0.0f, static_cast<float>(countX_ - 1));
    const float gz = std::clamp((worldZ + sizeZ_ * 0.5f) / cellZ, 0.0f, static_cast<float>(countZ_ - 1));
    const int ix = std::min(static_cast<int>(gx), countX_ - 2);
    const int iz = std::min(static_cast<int>(gz), countZ_ - 2);
    const float fx = gx - static_cast<float>(ix);
    const float fz = gz - static_cast<float>(iz);
    const float h00 = HeightAtSample(ix, iz);
    const float h10 = HeightAtSample(ix + 1, iz);
    const float h01 = HeightAtSample(ix, iz + 1);
    const float h11 = HeightAtSample(ix + 1, iz + 1);
    if (fx >= fz) return h00 + (h10 - h00) * fx + (h11 - h10) * fz;
    return h00 + (h01 - h00) * fz + (h11 - h01) * fx;
}

}  // namespace qd

/*
 * Answers ground queries from a grid of height samples. HeightAt turns metres into clamped grid
 * coordinates, and SurfaceAtGrid finds the cell, picks one of its two triangles and interpolates
 * on that plane.
 */
#include "platform/math/TerrainGrid.h"

#include <algorithm>
#include <utility>

namespace qd {

TerrainGrid::TerrainGrid(int countX, int countZ, float sizeX, float sizeZ, std::vector<float> heights)
    : countX_(std::max(countX, 0)),
      countZ_(std::max(countZ, 0)),
      sizeX_(sizeX),
      sizeZ_(sizeZ),
      heights_(std::move(heights)) {
    heights_.resize(static_cast<std::size_t>(countX_) * static_cast<std::size_t>(countZ_), 0.0f);
    // One sample along an axis would make the divisor zero. Five samples over 8 metres give
    // 2-metre cells.
    if (HasCells()) {
        cellX_ = sizeX_ / static_cast<float>(countX_ - 1);
        cellZ_ = sizeZ_ / static_cast<float>(countZ_ - 1);
    }
}

float TerrainGrid::HeightAt(float x, float z) const {
    if (!HasCells()) return 0.0f;
    const float gx = std::clamp(x / sizeX_ * static_cast<float>(countX_ - 1), 0.0f, static_cast<float>(countX_ - 1));
    const float gz = std::clamp(z / sizeZ_ * static_cast<float>(countZ_ - 1), 0.0f, static_cast<float>(countZ_ - 1));
    return SurfaceAtGrid(gx, gz).height;
}

TerrainGrid::Surface TerrainGrid::SurfaceAtGrid(float gridX, float gridZ) const {
    // The far edges belong to the last cell.
    const int i = std::min(static_cast<int>(gridX), countX_ - 2);
    // At gridZ = 4 with five samples, j is 3 and v is 1, so row j + 1 still exists.
    const int j = std::min(static_cast<int>(gridZ), countZ_ - 2);
    const float u = gridX - static_cast<float>(i);
    const float v = gridZ - static_cast<float>(j);
    const float h00 = Sample(i, j), h10 = Sample(i + 1, j), h01 = Sample(i, j + 1), h11 = Sample(i + 1, j + 1);
    // On the diagonal, u + v = 1, both formulas give the same height, so the surface has no step.
    if (u + v <= 1.0f) {
        return {h00 + u * (h10 - h00) + v * (h01 - h00),
                {-cellZ_ * (h10 - h00), cellX_ * cellZ_, -cellX_ * (h01 - h00)}};
    }
    return {h11 + (1.0f - u) * (h01 - h11) + (1.0f - v) * (h10 - h11),
            {-cellZ_ * (h11 - h01), cellX_ * cellZ_, -cellX_ * (h11 - h10)}};
}

}  // namespace qd

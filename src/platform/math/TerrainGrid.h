#pragma once

#include <cstddef>
#include <vector>

#include "platform/math/Vector3.h"

namespace qd {

// A regular grid of heights in metres, row by row with x fastest (heights[z * countX + x]),
// spanning sizeX along x and sizeZ along z from its first sample. Each cell is two triangles
// split along the diagonal from sample (x + 1, z) to (x, z + 1): the split the physics'
// heightfield shape collides with, so that the map code, the contacts and the rays all agree
// on where the ground is.
class TerrainGrid {
public:
    struct Surface {
        float height = 0.0f;
        // The triangle's upward normal, not normalised: its y is always CellX() · CellZ().
        Vector3 normal;
    };

    TerrainGrid() = default;
    // Negative counts are taken as 0; `heights` is cut or padded with zeros to countX × countZ.
    TerrainGrid(int countX, int countZ, float sizeX, float sizeZ, std::vector<float> heights);

    int CountX() const { return countX_; }
    int CountZ() const { return countZ_; }
    float SizeX() const { return sizeX_; }
    float SizeZ() const { return sizeZ_; }
    // Metres between neighbouring samples; 0 without cells.
    float CellX() const { return cellX_; }
    float CellZ() const { return cellZ_; }
    const std::vector<float>& Heights() const { return heights_; }
    float Sample(int x, int z) const {
        return heights_[static_cast<std::size_t>(z) * static_cast<std::size_t>(countX_) + static_cast<std::size_t>(x)];
    }
    // At least 2 × 2 samples: one cell or more.
    bool HasCells() const { return countX_ >= 2 && countZ_ >= 2; }

    // The height at (x, z) metres from the first sample; points outside the grid take its
    // nearest edge. 0 without cells.
    float HeightAt(float x, float z) const;
    // The surface at grid coordinates (sample (x, z) sits at (x, z)), which must lie on a grid
    // with cells: 0 ≤ gridX ≤ CountX() − 1, 0 ≤ gridZ ≤ CountZ() − 1.
    Surface SurfaceAtGrid(float gridX, float gridZ) const;

private:
    int countX_ = 0;
    int countZ_ = 0;
    float sizeX_ = 0.0f;
    float sizeZ_ = 0.0f;
    float cellX_ = 0.0f;
    float cellZ_ = 0.0f;
    std::vector<float> heights_;
};

}  // namespace qd

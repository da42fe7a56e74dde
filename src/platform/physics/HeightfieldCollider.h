#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/TerrainGrid.h"
#include "platform/physics/Collider.h"

namespace qd {

// Terrain as a regular grid of heights. The object's position is the grid's corner (x = 0,
// z = 0); the grid spans sizeX along the object's x and sizeZ along its z, and each height is an
// offset in metres along its y. The object's scale does not apply.
class HeightfieldCollider : public Collider {
public:
    // `heights` row by row, x fastest: heights[z * countX + x]. At least 2 × 2 samples.
    void SetHeights(int countX, int countZ, float sizeX, float sizeZ, std::vector<float> heights);
    int GetCountX() const { return grid_.CountX(); }
    int GetCountZ() const { return grid_.CountZ(); }
    float GetSizeX() const { return grid_.SizeX(); }
    float GetSizeZ() const { return grid_.SizeZ(); }
    const std::vector<float>& GetHeights() const { return grid_.Heights(); }
    const TerrainGrid& GetGrid() const { return grid_; }

    // World height of the surface above (worldX, worldZ), on the same triangles the physics
    // collides; points outside the grid take its nearest edge. For an upright heightfield.
    float SampleHeight(float worldX, float worldZ) const;

    ColliderShape GetShape() const override { return ColliderShape::Heightfield; }

private:
    TerrainGrid grid_;
    // Where the grid's corner was found, for the pose version and centre it was found at.
    struct Placed {
        std::uint64_t version = 0;
        Vector3 center;
        Vector3 corner;
        Quaternion inverse;
    };
    mutable Placed placed_;
};

}  // namespace qd

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/math/TerrainGrid.h"
#include "platform/physics/HeightfieldCollider.h"

namespace qd {
namespace {

// The grid's sampler against what the physics collides with: rays straight down onto a
// heightfield must land where the grid says the ground is, on the triangle it names.
class TerrainGridTest : public PhysicsFixture {
protected:
    HeightfieldCollider& Field(Vector3 corner, float yaw, const TerrainGrid& grid) {
        GameObject& terrain = Object("Terrain", corner);
        terrain.GetTransform().SetRotation(Quaternion::Euler(0.0f, yaw, 0.0f));
        auto& field = terrain.AddComponent<HeightfieldCollider>();
        field.SetHeights(grid.CountX(), grid.CountZ(), grid.SizeX(), grid.SizeZ(), grid.Heights());
        return field;
    }

    // The ray's hit against the grid at (x, z) metres from the field's corner, in the grid's
    // own frame: the height, and the triangle by its normal.
    void ExpectRayOnGrid(const HeightfieldCollider& field, float x, float z) {
        const Transform& t = field.GetTransform();
        const Vector3 at = t.GetPosition() + t.GetRotation() * Vector3{x, 0.0f, z};
        RaycastHit hit;
        ASSERT_TRUE(Physics().Raycast({at.x, 30.0f, at.z}, Vector3::Down(), hit)) << x << ", " << z;
        EXPECT_EQ(hit.collider, &field);
        const TerrainGrid& grid = field.GetGrid();
        const float gx = x / grid.CellX(), gz = z / grid.CellZ();
        const TerrainGrid::Surface surface = grid.SurfaceAtGrid(gx, gz);
        EXPECT_NEAR(hit.point.y, t.GetPosition().y + grid.HeightAt(x, z), 2e-3f) << "cell point " << gx << ", " << gz;
        const Vector3 normal = t.GetRotation() * surface.normal.Normalized();
        EXPECT_NEAR(Vector3::Distance(hit.normal, normal), 0.0f, 2e-3f) << "cell point " << gx << ", " << gz;
    }
};

struct CellCase {
    const char* name;
    float h00, h10, h01, h11;  // the corners (x, z), (x + 1, z), (x, z + 1), (x + 1, z + 1)
    float u, v;                // the point inside the cell
    float height;
};

void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

class TerrainGridCellTest : public TerrainGridTest, public testing::WithParamInterface<CellCase> {};

TEST_P(TerrainGridCellTest, OneCellIsSplitFromItsSecondCornerToItsThird) {
    const CellCase& c = GetParam();
    // A cell of 4 × 2 m, so that the split cannot hide behind a square.
    const TerrainGrid grid(2, 2, 4.0f, 2.0f, {c.h00, c.h10, c.h01, c.h11});
    EXPECT_FLOAT_EQ(grid.HeightAt(4.0f * c.u, 2.0f * c.v), c.height);
    ExpectRayOnGrid(Field({}, 0.0f, grid), 4.0f * c.u, 2.0f * c.v);
}

INSTANTIATE_TEST_SUITE_P(Cells, TerrainGridCellTest,
                         testing::Values(
                             // The triangle away from (x, z) takes the raised corner's height by the far corner.
                             CellCase{"RaisedSecondCornerFarSide", 0, 1, 0, 0, 0.75f, 0.5f, 0.5f},
                             CellCase{"RaisedSecondCornerNearSide", 0, 1, 0, 0, 0.5f, 0.25f, 0.5f},
                             CellCase{"RaisedFirstCornerNearSide", 1, 0, 0, 0, 0.25f, 0.25f, 0.5f},
                             CellCase{"RaisedFirstCornerFarSide", 1, 0, 0, 0, 0.75f, 0.5f, 0.0f},
                             CellCase{"RaisedLastCornerFarSide", 0, 0, 0, 1, 0.75f, 0.75f, 0.5f},
                             CellCase{"RaisedLastCornerNearSide", 0, 0, 0, 1, 0.4f, 0.3f, 0.0f}),
                         [](const auto& param) { return std::string(param.param.name); });

struct PlacementCase {
    const char* name;
    Vector3 corner;
    float yaw;
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class TerrainGridFieldTest : public TerrainGridTest, public testing::WithParamInterface<PlacementCase> {};

TEST_P(TerrainGridFieldTest, RaysDownInsideEveryCellLandOnTheSampledTriangle) {
    // 6 × 5 samples of uneven ground with steep, irregular cells of 5 × 3 m.
    std::vector<float> heights(6 * 5);
    for (int z = 0; z < 5; ++z)
        for (int x = 0; x < 6; ++x)
            heights[std::size_t(z) * 6 + std::size_t(x)] =
                3.0f * std::sin(1.7f * float(x) + 0.9f * float(z * z)) + 0.4f * float(x);
    const HeightfieldCollider& field =
        Field(GetParam().corner, GetParam().yaw, TerrainGrid(6, 5, 25.0f, 12.0f, heights));
    // Both triangles of each cell, and points close to the diagonal on either side.
    const float inCell[][2] = {{0.2f, 0.3f}, {0.7f, 0.6f}, {0.45f, 0.5f}, {0.55f, 0.5f}, {0.9f, 0.05f}, {0.05f, 0.85f}};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 5; ++i)
            for (const auto& p : inCell) ExpectRayOnGrid(field, 5.0f * (float(i) + p[0]), 3.0f * (float(j) + p[1]));
}

INSTANTIATE_TEST_SUITE_P(Placements, TerrainGridFieldTest,
                         testing::Values(PlacementCase{"AtTheOrigin", {}, 0.0f},
                                         PlacementCase{"MovedAndRaised", {-40.0f, 3.0f, 17.0f}, 0.0f},
                                         PlacementCase{"Turned", {10.0f, -2.0f, 5.0f}, 30.0f}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(TerrainGrid, PointsOutsideTakeTheNearestEdgeAndAGridWithoutCellsIsFlat) {
    const TerrainGrid grid(3, 2, 10.0f, 5.0f, {0, 1, 2, 3, 4, 5});
    EXPECT_FLOAT_EQ(grid.HeightAt(-3.0f, -3.0f), 0.0f);
    EXPECT_FLOAT_EQ(grid.HeightAt(50.0f, 2.5f), 3.5f);
    EXPECT_FLOAT_EQ(grid.HeightAt(10.0f, 5.0f), 5.0f);
    EXPECT_FLOAT_EQ(grid.HeightAt(2.5f, 99.0f), 3.5f);
    // Short data is padded with zeros; a single row has no cells.
    const TerrainGrid shortData(2, 2, 1.0f, 1.0f, {7.0f});
    EXPECT_EQ(shortData.Heights(), (std::vector<float>{7.0f, 0.0f, 0.0f, 0.0f}));
    const TerrainGrid row(4, 1, 3.0f, 0.0f, {1, 2, 3, 4});
    EXPECT_FALSE(row.HasCells());
    EXPECT_FLOAT_EQ(row.HeightAt(1.0f, 0.0f), 0.0f);
    EXPECT_FALSE(TerrainGrid(-1, 3, 1.0f, 1.0f, {}).HasCells());
}

}  // namespace
}  // namespace qd

/*
 * Compares what is drawn with what is collided with on each map that ListMaps returns, then checks
 * terrain meshes on their own. The map tests read geometry and draw nothing: terrain heights are
 * interpolated from the mesh's triangles and held against the heightfield, and water vertices
 * against the top corners of the box colliders. TerrainMesh::Build is then given grids without a
 * cell or with the wrong number of heights. The last two tests do draw, and judge by the green
 * pixels of the picture or by the number of draw calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GlTestSupport.h"
#include "content/map/MapBuilder.h"
#include "content/map/MapLoader.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TerrainMesh.h"

using namespace qd;
using qd::testing::CameraAt;
using qd::testing::IsGreen;
using qd::testing::Picture;

namespace {

const std::filesystem::path kMaps = std::filesystem::path(QD_SOURCE_DIR) / "content" / "maps";

// Every map of the game, built headless: what is drawn must be what the drone meets.
class MapMeshes : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        // The map is read before the scene is loaded, because the registered builder uses the
        // member through this rather than a copy.
        map = LoadMap(kMaps / (GetParam() + ".json"));
        app.RegisterScene(map.name, [this](Scene& s) { BuildMap(s, map); });
        ASSERT_TRUE(app.LoadScene(map.name));
        app.RunFrame(0.02f);
    }
    Scene& scene() { return *app.GetActiveScene(); }

    App app;
    MapData map;
};

// The height of the mesh's triangles above world (x, z), if one lies there.
std::optional<float> MeshHeight(const Mesh& mesh, const Transform& frame, float x, float z) {
    // Takes the indices three at a time; the bound i + 2 also copes with an empty list, where
    // size() - 2 would wrap round.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        Vector3 p[3];
        for (int k = 0; k < 3; ++k) {
            const MeshVertex& v = mesh.vertices[mesh.indices[i + k]];
            p[k] = frame.TransformPoint({v.px, v.py, v.pz});
        }
        // Twice the signed area of the triangle seen from above. It is near zero for upright or
        // collapsed triangles, which have no single height at a point and would divide by zero
        // below.
        const float d = (p[1].z - p[2].z) * (p[0].x - p[2].x) + (p[2].x - p[1].x) * (p[0].z - p[2].z);
        if (std::fabs(d) < 1e-9f) continue;
        // The weights of the three corners at (x, z). With corners (0, 0), (4, 0) and (0, 4) in x
        // and z, d is 16 and the point (1, 1) gives a = 0.5, b = 0.25, c = 0.25; corner heights 0,
        // 4 and 8 then make 3.
        const float a = ((p[1].z - p[2].z) * (x - p[2].x) + (p[2].x - p[1].x) * (z - p[2].z)) / d;
        const float b = ((p[2].z - p[0].z) * (x - p[2].x) + (p[0].x - p[2].x) * (z - p[2].z)) / d;
        const float c = 1.0f - a - b;
        // A negative weight means the point lies outside. The small slack keeps rounding from
        // losing a point on an edge shared by two triangles.
        if (a < -1e-5f || b < -1e-5f || c < -1e-5f) continue;
        // The first triangle hit wins, so the result is only meaningful for a surface that does
        // not overlap itself from above.
        return a * p[0].y + b * p[1].y + c * p[2].y;
    }
    return std::nullopt;
}

TEST_P(MapMeshes, TheGroundDrawnIsTheGroundCollidedWith) {
    GameObject* terrain = scene().Find("Terrain");
    ASSERT_NE(terrain, nullptr);
    const auto* look = terrain->GetComponent<MeshRenderer>();
    const auto* field = terrain->GetComponent<HeightfieldCollider>();
    ASSERT_TRUE(look && field && look->renderMesh);
    // Points strewn over the grid, off its lines, where either diagonal would give another height.
    const Vector3 corner = map.terrain.Corner();
    for (int i = 1; i <= 24; ++i) {
        // The fractional parts of the multiples scatter the points without random numbers, so each
        // run tests the same ones. Scaling keeps them between 0.02 and 0.98 of the side, clear of
        // the border: for i = 1, u is about 0.613 and v about 0.745.
        const float u = std::fmod(0.6180339f * static_cast<float>(i), 1.0f) * 0.96f + 0.02f;
        const float v = std::fmod(0.7548776f * static_cast<float>(i), 1.0f) * 0.96f + 0.02f;
        const float x = corner.x + u * map.terrain.SizeX(), z = corner.z + v * map.terrain.SizeZ();
        const std::optional<float> drawn = MeshHeight(*look->renderMesh, terrain->GetTransform(), x, z);
        ASSERT_TRUE(drawn.has_value()) << x << ", " << z;
        EXPECT_NEAR(*drawn, field->SampleHeight(x, z), 2e-3f) << x << ", " << z;
    }
}

TEST_P(MapMeshes, TheWaterDrawnIsTheTopOfItsVolumes) {
    // A map without water passes here with nothing to check.
    for (GameObject* water : scene().FindWithTag("Water")) {
        const auto* look = water->GetComponent<MeshRenderer>();
        if (!look) continue;  // a part of a round pond, drawn by the pond
        ASSERT_TRUE(look->renderMesh) << water->GetName();
        EXPECT_EQ(look->materials.front().shading, Material::Shading::Water);
        std::vector<Vector3> drawn;
        for (const MeshVertex& v : look->renderMesh->vertices)
            drawn.push_back(water->GetTransform().TransformPoint({v.px, v.py, v.pz}));
        std::vector<Vector3> tops;
        for (const BoxCollider* box : water->GetComponentsInChildren<BoxCollider>()) {
            // Half the size reaches from the centre to a face: a box of 4 by 2 by 6 has its top
            // corners at (±2, 1, ±3) from its centre.
            const Vector3 h = box->GetSize() * 0.5f;
            for (const float sx : {-1.0f, 1.0f})
                for (const float sz : {-1.0f, 1.0f})
                    tops.push_back(
                        box->GetTransform().TransformPoint(box->GetCenter() + Vector3{sx * h.x, h.y, sz * h.z}));
        }
        // With no corners the first loop below would pass without checking anything.
        ASSERT_FALSE(tops.empty()) << water->GetName();
        // Compares by distance, since the two sides reach world space by different sums and may
        // differ by rounding.
        const auto among = [](Vector3 p, const std::vector<Vector3>& points) {
            for (const Vector3 q : points)
                if ((p - q).Magnitude() < 1e-3f) return true;
            return false;
        };
        // Checked both ways, so the two sets of points must match, while repeated vertices do no
        // harm.
        for (const Vector3 p : tops)
            EXPECT_TRUE(among(p, drawn)) << water->GetName() << ": a corner of its volume is not drawn";
        for (const Vector3 p : drawn) EXPECT_TRUE(among(p, tops)) << water->GetName() << ": drawn beyond its volume";
    }
}

// Each name returned becomes both the parameter and the test's name, so it must be valid as one.
INSTANTIATE_TEST_SUITE_P(Render, MapMeshes, ::testing::ValuesIn(ListMaps(kMaps)),
                         [](const ::testing::TestParamInfo<std::string>& c) { return c.param; });

struct BadGrid {
    const char* name;
    int countX, countZ;
    // Given apart from the counts so that the two can disagree: a 3 by 3 grid needs 9 heights, and
    // the cases pass 8 and 10.
    std::size_t heights;
};

class TerrainMeshes : public ::testing::TestWithParam<BadGrid> {};

TEST_P(TerrainMeshes, GridsThatHoldNoCellAreEmpty) {
    const BadGrid g = GetParam();
    // A cell needs two points each way, so 1 by 4 is empty even though its 4 heights are the right
    // number.
    const Mesh mesh = TerrainMesh::Build(g.countX, g.countZ, 10, 10, std::vector<float>(g.heights, 1.0f));
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_TRUE(mesh.indices.empty());
    EXPECT_TRUE(mesh.parts.empty());
}

INSTANTIATE_TEST_SUITE_P(Render, TerrainMeshes,
                         ::testing::Values(BadGrid{"OneColumn", 1, 4, 4}, BadGrid{"OneRow", 4, 1, 4},
                                           BadGrid{"Nothing", 0, 0, 0}, BadGrid{"TooFewHeights", 3, 3, 8},
                                           BadGrid{"TooManyHeights", 3, 3, 10}),
                         [](const ::testing::TestParamInfo<BadGrid>& c) { return std::string(c.param.name); });

constexpr int kCount = 17;
constexpr float kSize = 64.0f;

// A square of ground ahead of a camera, flat or with a ridge of 12 m along its far edge. Made
// apart from its share count, so that a new one may take the memory of one let go before.
std::shared_ptr<const Mesh> Ground(bool ridged) {
    std::vector<float> heights(kCount * kCount, 0.0f);
    // Heights are stored row by row along x; the ridge fills the last three rows, z = 14 to 16.
    if (ridged)
        for (int z = kCount - 3; z < kCount; ++z)
            for (int x = 0; x < kCount; ++x) heights[z * kCount + x] = 12.0f;
    return std::shared_ptr<const Mesh>(new Mesh(TerrainMesh::Build(kCount, kCount, kSize, kSize, heights)));
}

// Takes the pointer by value and moves it into the component, so no extra share stays behind to
// keep a replaced mesh alive.
MeshRenderer& Showing(GameObject& o, std::shared_ptr<const Mesh> mesh, Color colour) {
    auto& look = o.AddComponent<MeshRenderer>();
    look.renderMesh = std::move(mesh);
    look.materials = {Material{colour, "paint"}};
    return look;
}

class RenderMeshes : public qd::testing::RenderTest {};

int RowsOfGround(const Picture& p) {
    int rows = 0;
    // Counts down the middle column alone; ground that rises ahead covers more of its rows.
    for (int y = 0; y < p.height; ++y) rows += IsGreen(p.At(p.width / 2, y)) ? 1 : 0;
    return rows;
}

// A renderer given another mesh shows it from the next frame on, even when the new one comes to
// live where the one it replaces did.
TEST_F(RenderMeshes, ANewMeshShowsAtOnce) {
    MeshRenderer* look = nullptr;
    Build([&](Scene& s) {
        GameObject& ground = s.CreateObject("Ground");
        ground.GetTransform().SetPosition({-kSize / 2, 0, -kSize / 2});
        look = &Showing(ground, Ground(false), {0.36f, 0.55f, 0.25f});
        CameraAt(s, {0, 2, -20}, Quaternion::Euler(5, 0, 0));
    });
    const int flat = RowsOfGround(Draw());
    // Makes sure the ground is in view, or the comparisons below would mean little.
    ASSERT_GT(flat, 20);
    for (const bool ridged : {true, false, true}) {
        // The old mesh is let go before the new one is made, which gives the allocator the chance
        // to reuse its address. A plain assignment would build the new mesh while the old one
        // still lived, and the two could never share one.
        look->renderMesh.reset();
        look->renderMesh = Ground(ridged);
        const int rows = RowsOfGround(Draw());
        if (ridged)
            EXPECT_GT(rows, flat + 10);
        else
            EXPECT_EQ(rows, flat);
    }
}

TEST_F(RenderMeshes, AnEmptyMeshDrawsNothing) {
    Build([](Scene& s) {
        CameraAt(s, {0, 0, 0});
        GameObject& o = s.CreateObject("Nothing");
        o.GetTransform().SetPosition({0, 0, 4});
        Showing(o, std::make_shared<const Mesh>(TerrainMesh::Build(1, 1, 10, 10, {0})), {0.9f, 0.1f, 0.1f});
    });
    Draw();
    // Counted with the empty mesh in the scene. The second build holds the camera alone, so equal
    // counts mean that the empty mesh cost no draw call.
    const int sky = renderer->LastStats().drawCalls;
    Build([](Scene& s) { CameraAt(s, {0, 0, 0}); });
    Draw();
    EXPECT_EQ(renderer->LastStats().drawCalls, sky);
}

}  // namespace

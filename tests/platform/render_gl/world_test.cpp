#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "GlTestSupport.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TerrainMesh.h"

using namespace qd;
using qd::testing::Box;
using qd::testing::CameraAt;
using qd::testing::IsGreen;
using qd::testing::IsRed;
using qd::testing::IsSky;
using qd::testing::Picture;

namespace {

constexpr int kCount = 33;
constexpr float kSize = 64.0f;

// A 64 m square of ground centred on the origin, flat but for a ridge of `ridge` metres along
// its far (north) edge; the grid starts `corner` off the object.
GameObject& Ground(Scene& s, float ridge, Vector3 corner = {}) {
    GameObject& ground = s.CreateObject("Ground");
    ground.GetTransform().SetPosition({-kSize / 2, 0, -kSize / 2});
    std::vector<float> heights(kCount * kCount, 0.0f);
    for (int z = kCount - 4; z < kCount; ++z)
        for (int x = 0; x < kCount; ++x) heights[z * kCount + x] = ridge;
    auto& renderer = ground.AddComponent<MeshRenderer>();
    renderer.mesh = "terrain";
    renderer.renderMesh =
        std::make_shared<const Mesh>(TerrainMesh::Build(kCount, kCount, kSize, kSize, heights, corner));
    renderer.materials = {Material{{0.36f, 0.55f, 0.25f}, "grass"}};
    return ground;
}

// Water: squares of `side` metres about the object, facing up, each turned 22.5° further than
// the one before, as the map builds a round pond.
MeshRenderer& Water(GameObject& pond, float side, int squares, Color colour) {
    MeshBuilder b;
    const float h = side / 2;
    for (int k = 0; k < squares; ++k) {
        const Quaternion turn = Quaternion::Euler(0, 22.5f * k, 0);
        b.Quad(turn * Vector3{-h, 0, -h}, turn * Vector3{h, 0, -h}, turn * Vector3{h, 0, h}, turn * Vector3{-h, 0, h},
               MeshBuilder::Paint{}, Vector3::Up());
    }
    auto& look = pond.AddComponent<MeshRenderer>();
    look.mesh = "water";
    look.renderMesh = std::make_shared<const Mesh>(b.Finish());
    look.materials = {Material{colour, "water", Material::Shading::Water}};
    return look;
}

class World : public qd::testing::RenderTest {
protected:
    // A hundred copies of a model ahead, put in place by `place`, cost no more draws than one,
    // and every one of them shows.
    void ExpectManyInOneDraw(const std::function<void(Scene&, Vector3 at)>& place) {
        const auto scene = [&place](int count) {
            return [&place, count](Scene& s) {
                CameraAt(s, {0, 0, 0});
                for (int i = 0; i < count; ++i) place(s, {float(i % 10) - 5, float(i / 10) - 5, 20});
            };
        };
        Build(scene(1));
        Draw();
        const int draws = renderer->LastStats().drawCalls;
        Build(scene(100));
        const Picture p = Draw();
        EXPECT_EQ(renderer->LastStats().drawCalls, draws);
        EXPECT_GT(p.Count(IsRed), 100 * 4);
    }
};

TEST_F(World, TerrainIsGroundBelowTheHorizonAndItsHeightsCount) {
    const auto rowsOfGround = [](const Picture& p) {
        int rows = 0;
        for (int y = 0; y < p.height; ++y) rows += IsGreen(p.At(p.width / 2, y)) ? 1 : 0;
        return rows;
    };
    Build([](Scene& s) {
        Ground(s, 0.0f);
        CameraAt(s, {0, 2, -20}, Quaternion::Euler(5, 0, 0));
    });
    const Picture flat = Draw();
    EXPECT_GT(flat.Share(0, 70, 160, 120, IsGreen), 0.95);
    EXPECT_GT(flat.Share(0, 0, 160, 30, IsSky), 0.95);

    Build([](Scene& s) {
        Ground(s, 12.0f);
        CameraAt(s, {0, 2, -20}, Quaternion::Euler(5, 0, 0));
    });
    const Picture ridged = Draw();
    EXPECT_GT(rowsOfGround(ridged), rowsOfGround(flat) + 10) << "the ridge does not rise above the plain";
}

TEST_F(World, TerrainMovesWithItsObjectAndWhereItsGridStarts) {
    // The ridge pushed 30 m further north, by the object or by the grid's corner, stands lower
    // on the screen.
    const auto ridgeTop = [this](Vector3 objectShift, Vector3 corner) {
        Build([&](Scene& s) {
            GameObject& g = Ground(s, 12.0f, corner);
            g.GetTransform().SetPosition(g.GetTransform().GetPosition() + objectShift);
            CameraAt(s, {0, 2, -20}, Quaternion::Euler(5, 0, 0));
        });
        const Picture p = Draw();
        for (int y = 0; y < p.height; ++y)
            if (IsGreen(p.At(p.width / 2, y))) return y;
        return p.height;
    };
    const int here = ridgeTop({}, {});
    EXPECT_GT(ridgeTop({0, 0, 30}, {}), here + 3);
    EXPECT_GT(ridgeTop({}, {0, 0, 30}), here + 3);
}

TEST_F(World, WaterIsATranslucentSurfaceOnTopOfItsBox) {
    const auto scene = [](bool water) {
        return [water](Scene& s) {
            Box(s, {0, -1, 6}, {0.9f, 0.1f, 0.1f}, 1.0f);  // a red block under the surface
            if (water) {
                GameObject& pond = s.CreateObject("Pond");
                pond.GetTransform().SetPosition({0, 0, 6});
                Water(pond, 8, 1, {0.16f, 0.36f, 0.55f, 0.8f});
            }
            CameraAt(s, {0, 3, 2}, Quaternion::LookRotation(Vector3{0, -4, 4}));
        };
    };
    Build(scene(false));
    const Picture dry = Draw();
    Build(scene(true));
    const Picture wet = Draw();
    const Picture::Pixel block = dry.At(80, 60), under = wet.At(80, 60);
    ASSERT_TRUE(IsRed(block));
    // Tinted blue-green, but the block still shows through.
    EXPECT_GT(under.b, block.b + 40);
    EXPECT_LT(under.r, block.r - 40);
    EXPECT_GT(under.r, 30);
    // Sky seen through nothing stays sky; open water around the block is blue-green.
    const Picture::Pixel open = wet.At(20, 100);
    EXPECT_GT(open.b, open.r + 30);
}

TEST_F(World, RoundPondsDrawTheirOverlappingPartsOnce) {
    // The map builds a round pond of four turned squares; where they overlap the water is no
    // darker than where one square alone covers.
    Build([](Scene& s) {
        Water(s.CreateObject("Pond"), 10, 4, {0.16f, 0.36f, 0.55f, 0.5f});
        CameraAt(s, {0, 12, 0}, Quaternion::Euler(90, 0, 0));
    });
    const Picture p = Draw();
    const Picture::Pixel middle = p.At(80, 60);
    // 4.4 m along both axes from the middle: inside the square that is not turned, outside
    // the three turned ones (8.6 pixels a metre from this height).
    const Picture::Pixel corner = p.At(80 + 38, 60 + 38);
    EXPECT_NEAR(middle.r, corner.r, 12);
    EXPECT_NEAR(middle.b, corner.b, 12);
}

TEST_F(World, WhatIsBehindTheCameraCostsNoTriangles) {
    const auto scene = [](int behind) {
        return [behind](Scene& s) {
            CameraAt(s, {0, 0, 0});
            Box(s, {0, 0, 5}, {0.9f, 0.1f, 0.1f}, 1.0f, "tree");
            for (int i = 0; i < behind; ++i)
                Box(s, {float(i % 10) - 5, 0, -5.0f - float(i / 10)}, {0.5f, 0.5f, 0.5f}, 1.0f, "tree");
        };
    };
    Build(scene(0));
    Draw();
    const int alone = renderer->LastStats().triangles;
    Build(scene(100));
    Draw();
    EXPECT_EQ(renderer->LastStats().triangles, alone);
}

TEST_F(World, ManyOfAModelAreOneDraw) {
    ExpectManyInOneDraw([](Scene& s, Vector3 at) { Box(s, at, {0.9f, 0.1f, 0.1f}, 0.5f); });
}

// A render mesh without parts is batched like the generated models.
TEST_F(World, ManyOfARenderMeshAreOneDraw) {
    MeshBuilder b;
    b.Box({Vector3::Zero(), Quaternion::Identity()}, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, MeshBuilder::Paint{});
    const auto block = std::make_shared<const Mesh>(b.Finish());
    ExpectManyInOneDraw([&block](Scene& s, Vector3 at) {
        GameObject& o = s.CreateObject("Block");
        o.GetTransform().SetPosition(at);
        o.GetTransform().SetLocalScale(Vector3::One() * 0.5f);
        auto& look = o.AddComponent<MeshRenderer>();
        look.renderMesh = block;
        look.materials = {Material{{0.9f, 0.1f, 0.1f}, "paint"}};
    });
}

}  // namespace

#include <gtest/gtest.h>

#include "content/map/MapBuilder.h"
#include "content/map/MapLoader.h"
#include "content/map/ProceduralTerrain.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/physics/HeightfieldCollider.h"

using namespace qd;

TEST(ProceduralTerrain, TheSameDescriptionGivesTheSameGroundAndTheSeedChangesIt) {
    ProceduralTerrain shape;
    shape.seed = 11;
    shape.roughness = 1.0f;
    shape.roughnessScale = 30.0f;
    shape.hills = {{{10.0f, -20.0f}, 40.0f, 5.0f}};
    const MapTerrain a = shape.Generate(65, 33, 200.0f, 100.0f);
    const MapTerrain b = shape.Generate(65, 33, 200.0f, 100.0f);
    EXPECT_EQ(a.Heights(), b.Heights());
    ASSERT_EQ(a.Heights().size(), 65u * 33u);
    shape.seed = 12;
    EXPECT_NE(shape.Generate(65, 33, 200.0f, 100.0f).Heights(), a.Heights());
}

TEST(ProceduralTerrain, HillsRiseByTheirHeightAndFlatsLevelTheGround) {
    ProceduralTerrain shape;
    shape.base = 1.0f;
    shape.hills = {{{0.0f, 0.0f}, 50.0f, 4.0f}, {{100.0f, 0.0f}, 20.0f, -2.0f}};
    EXPECT_FLOAT_EQ(shape.RawHeight(0.0f, 0.0f), 5.0f);
    EXPECT_FLOAT_EQ(shape.RawHeight(25.0f * 1.41421356f, 25.0f * 1.41421356f), 1.0f);  // at the foot
    EXPECT_FLOAT_EQ(shape.RawHeight(100.0f, 0.0f), -1.0f);
    EXPECT_FLOAT_EQ(shape.RawHeight(-80.0f, 60.0f), 1.0f);

    shape.flats = {{{10.0f, 0.0f}, 8.0f, std::nullopt}, {{-60.0f, -60.0f}, 10.0f, 3.0f}};
    const MapTerrain ground = shape.Generate(81, 81, 240.0f, 240.0f);
    const float levelled = shape.RawHeight(10.0f, 0.0f);
    for (float dx : {-6.0f, 0.0f, 6.0f}) EXPECT_NEAR(ground.HeightAt(10.0f + dx, 0.0f), levelled, 1e-4f);
    EXPECT_NEAR(ground.HeightAt(-60.0f, -60.0f), 3.0f, 1e-4f);
    // Beyond a flat's blend the ground is its own again.
    EXPECT_NEAR(ground.HeightAt(-60.0f, -81.0f), shape.RawHeight(-60.0f, -81.0f), 1e-4f);
}

TEST(MapTerrain, HeightsAreRowsAlongXFromTheSouthWestCorner) {
    const MapData map = ParseMap(R"({
      "name": "Slope",
      "terrain": {"size": [20, 10], "heights": [[0, 1, 2], [10, 11, 12]]},
      "launchPads": [{"position": [-8, 0, -4]}, {"position": [-6, 0, -4]}, {"position": [-4, 0, -4]},
                     {"position": [-2, 0, -4]}],
      "cameras": [{"name": "A", "position": [0, 2, 0]}, {"name": "B", "position": [1, 2, 0]}],
      "range": {"centre": [0, 0], "radius": 20},
      "battles": false, "maxPlayers": 1
    })",
                                 "slope.json");
    const MapTerrain& t = map.terrain;
    EXPECT_EQ(t.CountX(), 3);
    EXPECT_EQ(t.CountZ(), 2);
    EXPECT_EQ(t.Corner(), (Vector3{-10.0f, 0.0f, -5.0f}));
    EXPECT_FLOAT_EQ(t.HeightAt(-10.0f, -5.0f), 0.0f);
    EXPECT_FLOAT_EQ(t.HeightAt(10.0f, -5.0f), 2.0f);
    EXPECT_FLOAT_EQ(t.HeightAt(-10.0f, 5.0f), 10.0f);
    EXPECT_FLOAT_EQ(t.HeightAt(0.0f, 5.0f), 11.0f);
    EXPECT_FLOAT_EQ(t.HeightAt(-5.0f, 0.0f), 5.5f);     // a plane: both triangles agree
    EXPECT_FLOAT_EQ(t.HeightAt(-50.0f, 50.0f), 10.0f);  // outside: the nearest edge
    EXPECT_EQ(map.Resolve({-5.0f, 2.0f, 0.0f}, true), (Vector3{-5.0f, 7.5f, 0.0f}));
    EXPECT_EQ(map.Resolve({-5.0f, 2.0f, 0.0f}, false), (Vector3{-5.0f, 2.0f, 0.0f}));
}

// Objects stand on the collider's ground; the map's own answer must be the same ground, or what
// is checked against it floats or sinks.
TEST(MapTerrain, CellsAreSplitAsTheTerrainColliderSplitsThem) {
    MapData map;
    map.name = "Ridge";
    map.terrain = MapTerrain(3, 2, 20.0f, 10.0f, {0, 1, 0, 0, 0, 3});
    // The first cell's second corner is raised: three quarters along the cell and half way across
    // it the far triangle gives half its height, and so does the near one half way along and a
    // quarter across.
    EXPECT_FLOAT_EQ(map.terrain.HeightAt(-2.5f, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ(map.terrain.HeightAt(-5.0f, -2.5f), 0.5f);

    App app;
    app.RegisterScene(map.name, [&map](Scene& s) { BuildMap(s, map); });
    ASSERT_TRUE(app.LoadScene(map.name));
    const auto* field = app.GetActiveScene()->Find("Terrain")->GetComponent<HeightfieldCollider>();
    ASSERT_NE(field, nullptr);
    for (float x : {-9.0f, -6.5f, -2.5f, 0.5f, 3.0f, 7.5f})
        for (float z : {-4.5f, -1.0f, 0.0f, 2.0f, 4.5f})
            EXPECT_FLOAT_EQ(map.terrain.HeightAt(x, z), field->SampleHeight(x, z)) << x << ", " << z;
}

/*
 * Parses field.json anew for each test and checks the resulting data with plain geometry; no scene
 * is built and no physics runs. Most distances are taken in plan: Flat drops the height, so the y
 * of a Vector2 here is the world's z. The obstacle checks combine two helpers, the distance to a
 * leg of the course and the reach of the obstacle, and demand a margin on top.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "content/map/MapLoader.h"
#include "platform/math/Numeric.h"

using namespace qd;

// What makes the Field a good first map, checked on the file so that an edit that breaks it is
// caught before anyone flies it.

namespace {

const std::filesystem::path kField = std::filesystem::path(QD_SOURCE_DIR) / "content" / "maps" / "field.json";

Vector2 Flat(Vector3 v) { return {v.x, v.z}; }

// Projects p onto the line through a and b and clamps to the ends, so a point past an end is
// measured to that end. With a (0, 0), b (10, 0) and p (13, 4), t is 1.3, clamped to 1, and the
// distance is 5. The two ends must differ, or the division is by zero.
float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float t = Numeric::Clamp01(Vector2::Dot(p - a, ab) / Vector2::Dot(ab, ab));
    return (p - (a + ab * t)).Magnitude();
}

// How far an obstacle reaches out from its foot, seen from above.
float Reach(const MapObstacle& o) {
    // Half the diagonal of the footprint covers the box at any yaw: 6 by 8 metres reaches 5.
    if (o.shape == MapObstacle::Shape::Box) return 0.5f * std::hypot(o.size.x, o.size.z);
    return o.radius;
}

class Field : public testing::Test {
protected:
    void SetUp() override { map = LoadMap(kField); }
    MapData map;
};

}  // namespace

TEST_F(Field, GatesSuitABeginner) {
    const auto& gates = map.courses.at(0).gates;
    ASSERT_GE(gates.size(), 6u);
    for (std::size_t i = 0; i < gates.size(); ++i) {
        const MapGate& g = gates[i];
        const float width = g.round ? 2.0f * g.radius : g.width;
        EXPECT_GE(width, 3.0f) << "gate " << i;
        EXPECT_LE(width, 4.0f) << "gate " << i;
        ASSERT_TRUE(g.onGround);
        EXPECT_GE(g.position.y, 1.5f) << "gate " << i;
        EXPECT_LE(g.position.y, 4.0f) << "gate " << i;
        // The modulo pairs the last gate with gate 0, so the closing leg is held to the same
        // limits.
        const MapGate& next = gates[(i + 1) % gates.size()];
        const float gap = (Flat(next.position) - Flat(g.position)).Magnitude();
        EXPECT_GE(gap, 25.0f) << "gate " << i << " to the next";
        EXPECT_LE(gap, 60.0f) << "gate " << i << " to the next";
        // Facing the way the loop runs, give or take the turn at the gate.
        const Vector2 along = (Flat(next.position) - Flat(g.position)) / gap;
        // Yaw 0 faces +z and yaw 90 faces +x, hence sine for x and cosine for z.
        const Vector2 facing{std::sin(g.yaw * Numeric::Deg2Rad), std::cos(g.yaw * Numeric::Deg2Rad)};
        EXPECT_GT(Vector2::Dot(along, facing), std::cos(60.0f * Numeric::Deg2Rad)) << "gate " << i;
    }
}

TEST_F(Field, TheRacingLineIsClearOfObstaclesAndWater) {
    const auto& gates = map.courses.at(0).gates;
    // The first leg runs from pad 0 to gate 0 and the last one back to gate 0, so eight gates make
    // nine legs.
    std::vector<std::pair<Vector2, Vector2>> legs{{Flat(map.launchPads[0].position), Flat(gates[0].position)}};
    for (std::size_t i = 0; i < gates.size(); ++i)
        legs.emplace_back(Flat(gates[i].position), Flat(gates[(i + 1) % gates.size()].position));
    for (std::size_t k = 0; k < map.obstacles.size(); ++k) {
        const MapObstacle& o = map.obstacles[k];
        for (std::size_t l = 0; l < legs.size(); ++l)
            EXPECT_GT(DistanceToSegment(Flat(o.position), legs[l].first, legs[l].second), Reach(o) + 4.0f)
                << "obstacle " << k << " on leg " << l;
    }
    const MapWater& pond = map.water.at(0);
    for (std::size_t i = 0; i < gates.size(); ++i)
        EXPECT_GT((Flat(gates[i].position) - pond.centre).Magnitude(), pond.radius + 5.0f) << "gate " << i;
}

TEST_F(Field, ThePondHoldsItsWater) {
    const MapWater& pond = map.water.at(0);
    // The checks below walk a circle of the pond's radius, which only describes a cylinder.
    ASSERT_EQ(pond.shape, MapWater::Shape::Cylinder);
    EXPECT_LT(map.terrain.HeightAt(pond.centre.x, pond.centre.y), pond.surface - 1.0f);
    // Limits how far the water's volume may reach under the bed: with the surface at 0 and the bed
    // at -2, the depth must stay below 4.
    EXPECT_GT(pond.surface - pond.depth, map.terrain.HeightAt(pond.centre.x, pond.centre.y) - 2.0f);
    for (int a = 0; a < 16; ++a) {
        const float angle = static_cast<float>(a) * 22.5f * Numeric::Deg2Rad;
        const auto ground = [&](float r) {
            return map.terrain.HeightAt(pond.centre.x + r * std::cos(angle), pond.centre.y + r * std::sin(angle));
        };
        EXPECT_NEAR(ground(pond.radius), pond.surface, 0.5f) << "at the rim, direction " << a;
        EXPECT_GT(ground(pond.radius + 3.0f), pond.surface) << "beyond the rim, direction " << a;
    }
}

TEST_F(Field, PadsStandTogetherAtAnEdgeFacingTheField) {
    ASSERT_GE(map.launchPads.size(), 4u);
    const float halfX = map.terrain.SizeX() * 0.5f;
    const float halfZ = map.terrain.SizeZ() * 0.5f;
    for (std::size_t i = 0; i < map.launchPads.size(); ++i) {
        const MapLaunchPad& pad = map.launchPads[i];
        // The terrain is centred on the origin, so this is the distance to the nearest of its four
        // edges.
        const float toEdge = std::min(halfX - std::abs(pad.position.x), halfZ - std::abs(pad.position.z));
        EXPECT_LT(toEdge, 40.0f) << "pad " << i;
        EXPECT_LT((Flat(pad.position) - Flat(map.launchPads[0].position)).Magnitude(), 10.0f) << "pad " << i;
        const Vector2 facing{std::sin(pad.yaw * Numeric::Deg2Rad), std::cos(pad.yaw * Numeric::Deg2Rad)};
        const Vector2 inwards = map.rangeCentre - Flat(pad.position);
        // A dot product of 0.7 allows about 45 degrees to either side of the range's centre.
        EXPECT_GT(Vector2::Dot(facing, inwards / inwards.Magnitude()), 0.7f) << "pad " << i;
        for (const MapObstacle& o : map.obstacles)
            EXPECT_GT((Flat(o.position) - Flat(pad.position)).Magnitude(), Reach(o) + 10.0f) << "pad " << i;
    }
}

TEST_F(Field, TheRangeCoversTheFieldAndTheCamerasWatchPadsAndCourse) {
    EXPECT_LT(map.rangeCentre.Magnitude(), 1.0f);
    EXPECT_GE(map.rangeRadius, 0.5f * std::min(map.terrain.SizeX(), map.terrain.SizeZ()));
    const auto nearest = [&](Vector2 p) {
        float best = 1e9f;
        for (const MapCamera& c : map.cameras) best = std::min(best, (Flat(c.position) - p).Magnitude());
        return best;
    };
    EXPECT_LT(nearest(Flat(map.launchPads[0].position)), 25.0f);
    // One gate within 40 metres of a camera is enough for the whole course.
    float course = 1e9f;
    for (const MapGate& g : map.courses.at(0).gates) course = std::min(course, nearest(Flat(g.position)));
    EXPECT_LT(course, 40.0f);
}

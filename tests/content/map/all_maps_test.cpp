#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/map/MapLoader.h"
#include "platform/math/Numeric.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/RaceGate.h"
#include "support/GameFixture.h"

using namespace qd;

// Every map in the content folder, held to what makes a map fit for someone on their first
// flights: pads together on level ground, gates of a friendly size and spacing, a racing line
// that nothing stands in, water that sits in its bed, a range that holds the play and cameras
// that watch it. A new map file is checked as soon as it is added.

namespace {

const std::filesystem::path kMaps = std::filesystem::path(QD_SOURCE_DIR) / "content" / "maps";

Vector2 Flat(Vector3 v) { return {v.x, v.z}; }
Vector2 Heading(float yaw) { return {std::sin(yaw * Numeric::Deg2Rad), std::cos(yaw * Numeric::Deg2Rad)}; }

// How far an obstacle reaches out from its foot, seen from above.
float Reach(const MapObstacle& o) {
    if (o.shape == MapObstacle::Shape::Box) return 0.5f * std::hypot(o.size.x, o.size.z);
    return o.radius;
}

float GateWidth(const MapGate& g) { return g.round ? 2.0f * g.radius : g.width; }

// A box's own axes turned by its yaw, clockwise seen from above.
Vector2 ToWorld(const MapWater& w, Vector2 local) {
    const float a = w.yaw * Numeric::Deg2Rad;
    return w.centre +
           Vector2{local.x * std::cos(a) + local.y * std::sin(a), -local.x * std::sin(a) + local.y * std::cos(a)};
}

bool Over(const MapWater& w, Vector2 at) {
    const Vector2 d = at - w.centre;
    if (w.shape == MapWater::Shape::Cylinder) return d.Magnitude() <= w.radius;
    const float a = w.yaw * Numeric::Deg2Rad;
    const float lx = d.x * std::cos(a) - d.y * std::sin(a);
    const float lz = d.x * std::sin(a) + d.y * std::cos(a);
    return std::abs(lx) <= w.size.x * 0.5f && std::abs(lz) <= w.size.y * 0.5f;
}

// Water one can see at a point: the area covers it and the ground there lies below the surface.
const MapWater* OpenWaterAt(const MapData& map, Vector2 at) {
    for (const MapWater& w : map.water)
        if (Over(w, at) && map.terrain.HeightAt(at.x, at.y) < w.surface) return &w;
    return nullptr;
}

struct Rim {
    Vector2 at;
    Vector2 outwards;  // unit
};

// The outline of a water area, a point every `step` metres or so.
std::vector<Rim> Outline(const MapWater& w, float step) {
    std::vector<Rim> rim;
    if (w.shape == MapWater::Shape::Cylinder) {
        const int n = std::max(16, static_cast<int>(2.0f * Numeric::Pi * w.radius / step));
        for (int k = 0; k < n; ++k) {
            const float a = 2.0f * Numeric::Pi * static_cast<float>(k) / static_cast<float>(n);
            const Vector2 out{std::cos(a), std::sin(a)};
            rim.push_back({w.centre + out * w.radius, out});
        }
        return rim;
    }
    const Vector2 half = w.size * 0.5f;
    const Vector2 sides[4][2] = {{{0, 1}, {1, 0}}, {{0, -1}, {1, 0}}, {{1, 0}, {0, 1}}, {{-1, 0}, {0, 1}}};
    for (const auto& side : sides) {
        const Vector2 normal = side[0];
        const Vector2 along = side[1];
        const float length = std::abs(along.x) * w.size.x + std::abs(along.y) * w.size.y;
        const int n = std::max(2, static_cast<int>(length / step));
        for (int k = 0; k <= n; ++k) {
            const float t = -1.0f + 2.0f * static_cast<float>(k) / static_cast<float>(n);
            const Vector2 local{normal.x * half.x + along.x * t * half.x, normal.y * half.y + along.y * t * half.y};
            const Vector2 at = ToWorld(w, local);
            const Vector2 out = ToWorld(w, local + normal) - at;
            rim.push_back({at, out});
        }
    }
    return rim;
}

std::string MapName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

class EveryMap : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { map = LoadMap(kMaps / (GetParam() + ".json")); }
    MapData map;
};

}  // namespace

TEST(Maps, EachIsRegisteredUnderANameOfOneWord) {
    App app;
    const std::vector<std::string> names = RegisterGame(app, std::filesystem::path(QD_SOURCE_DIR) / "content");
    for (const char* expected : {"Field", "Forest", "Canyon", "Lakes", "Hills"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "two maps share a name";
    for (const std::string& name : names) {
        // `--map` takes the name as one word.
        EXPECT_EQ(name.find(' '), std::string::npos) << name;
        EXPECT_TRUE(app.HasScene(name)) << name;
    }
}

TEST_P(EveryMap, IsAPlaceOfItsOwnSize) {
    EXPECT_GE(map.terrain.SizeX(), 300.0f);
    EXPECT_LE(map.terrain.SizeX(), 600.0f);
    EXPECT_GE(map.terrain.SizeZ(), 300.0f);
    EXPECT_LE(map.terrain.SizeZ(), 600.0f);
    EXPECT_FALSE(map.water.empty());
    EXPECT_GE(map.obstacles.size(), 30u);
    EXPECT_LE(map.obstacles.size(), 120u);
    EXPECT_TRUE(map.battles);
    EXPECT_GE(map.maxPlayers, 4);
    EXPECT_LE(map.maxPlayers, static_cast<int>(map.launchPads.size()));
}

TEST_P(EveryMap, PadsStandTogetherOnLevelGroundFacingTheFirstGate) {
    ASSERT_GE(map.launchPads.size(), 4u);
    ASSERT_FALSE(map.courses.empty());
    const Vector2 first = Flat(map.launchPads[0].position);
    for (std::size_t i = 0; i < map.launchPads.size(); ++i) {
        const MapLaunchPad& pad = map.launchPads[i];
        const Vector2 at = Flat(pad.position);
        EXPECT_LT((at - first).Magnitude(), 10.0f) << "pad " << i;
        // A pad is laid flat at the height under its middle: a slope would bury one edge.
        float low = 1e9f;
        float high = -1e9f;
        for (float dx : {-0.6f, 0.6f})
            for (float dz : {-0.6f, 0.6f}) {
                const float h = map.terrain.HeightAt(at.x + dx, at.y + dz);
                low = std::min(low, h);
                high = std::max(high, h);
            }
        EXPECT_LT(high - low, 0.12f) << "pad " << i;
        for (std::size_t k = 0; k < map.obstacles.size(); ++k)
            EXPECT_GT((Flat(map.obstacles[k].position) - at).Magnitude(), Reach(map.obstacles[k]) + 8.0f)
                << "pad " << i << ", obstacle " << k;
    }
    const Vector2 toGate = Flat(map.courses[0].gates.at(0).position) - first;
    EXPECT_GT(Vector2::Dot(Heading(map.launchPads[0].yaw), toGate / toGate.Magnitude()),
              std::cos(60.0f * Numeric::Deg2Rad));
}

TEST_P(EveryMap, CoursesSuitABeginner) {
    ASSERT_GE(map.courses.size(), 1u);
    EXPECT_LE(map.courses.size(), 2u);
    for (const MapCourse& course : map.courses) {
        const auto& gates = course.gates;
        EXPECT_GE(gates.size(), 6u) << course.name;
        EXPECT_LE(gates.size(), 12u) << course.name;
        // The first gate is flown from the pads: it must not stand edge-on to them.
        const Vector2 fromPads = Flat(gates.at(0).position) - Flat(map.launchPads.at(0).position);
        EXPECT_GT(Vector2::Dot(Heading(gates[0].yaw), fromPads / fromPads.Magnitude()),
                  std::cos(70.0f * Numeric::Deg2Rad))
            << course.name << ", gate 0 seen from pad 0";
        for (std::size_t i = 0; i < gates.size(); ++i) {
            const MapGate& g = gates[i];
            const std::string where = course.name + ", gate " + std::to_string(i);
            EXPECT_GE(GateWidth(g), 3.0f) << where;
            EXPECT_LE(GateWidth(g), 4.0f) << where;
            ASSERT_TRUE(g.onGround) << where;
            EXPECT_GE(g.position.y, 1.5f) << where;
            EXPECT_LE(g.position.y, 5.0f) << where;
            const Vector2 at = Flat(g.position);
            const Vector2 next = Flat(gates[(i + 1) % gates.size()].position);
            const Vector2 previous = Flat(gates[(i + gates.size() - 1) % gates.size()].position);
            const float gap = (next - at).Magnitude();
            EXPECT_GE(gap, 25.0f) << where << " to the next";
            EXPECT_LE(gap, 70.0f) << where << " to the next";
            // Turned to both the way in and the way out, so no gate asks for a hairpin.
            const Vector2 facing = Heading(g.yaw);
            const float limit = std::cos(60.0f * Numeric::Deg2Rad);
            EXPECT_GT(Vector2::Dot(facing, (next - at) / gap), limit) << where << ", the way out";
            EXPECT_GT(Vector2::Dot(facing, (at - previous) / (at - previous).Magnitude()), limit)
                << where << ", the way in";
            EXPECT_EQ(OpenWaterAt(map, at), nullptr) << where << " stands in water";
            for (std::size_t k = 0; k < map.obstacles.size(); ++k)
                EXPECT_GT((Flat(map.obstacles[k].position) - at).Magnitude(),
                          Reach(map.obstacles[k]) + GateWidth(g) * 0.5f)
                    << where << " stands in obstacle " << k;
        }
    }
}

namespace {

// The smallest margin met so far, and where.
struct Worst {
    float margin = 1e9f;
    Vector2 at;
    void Take(float m, Vector2 p) {
        if (m >= margin) return;
        margin = m;
        at = p;
    }
};

std::ostream& operator<<(std::ostream& out, const Worst& w) { return out << "at " << w.at.x << ", " << w.at.y; }

}  // namespace

TEST_P(EveryMap, WaterLiesInItsBed) {
    const MapTerrain& t = map.terrain;
    const float cell =
        std::max(t.SizeX() / static_cast<float>(t.CountX() - 1), t.SizeZ() / static_cast<float>(t.CountZ() - 1));
    const auto nearEdge = [&](Vector2 p) {
        return std::abs(p.x) > t.SizeX() * 0.5f - cell || std::abs(p.y) > t.SizeZ() * 0.5f - cell;
    };
    const auto inOther = [&](const MapWater& self, Vector2 p) {
        return std::any_of(map.water.begin(), map.water.end(),
                           [&](const MapWater& w) { return &w != &self && Over(w, p); });
    };
    for (const MapWater& w : map.water) {
        const float extent = w.shape == MapWater::Shape::Cylinder ? w.radius : 0.5f * std::max(w.size.x, w.size.y);
        const float step = std::max(2.0f, extent / 40.0f);
        const int n = static_cast<int>(extent / step) + 1;
        int inside = 0;
        int wet = 0;
        Worst bed;
        for (int i = -n; i <= n; ++i)
            for (int j = -n; j <= n; ++j) {
                const Vector2 p = w.centre + Vector2{static_cast<float>(i), static_cast<float>(j)} * step;
                if (!t.Contains(p.x, p.y) || !Over(w, p)) continue;
                const float ground = t.HeightAt(p.x, p.y);
                ++inside;
                if (ground < w.surface) ++wet;
                bed.Take(ground - (w.surface - w.depth), p);
            }
        ASSERT_GT(inside, 0) << w.name;
        EXPECT_GE(wet * 2, inside) << w.name << ": most of it should be open water";
        // Reaching down to the bed leaves no dry gap under the water to fly through.
        EXPECT_GE(bed.margin, -0.05f) << w.name << ": the bed lies below the water's volume " << bed;

        Worst bank;
        Worst beside;
        for (const Rim& r : Outline(w, 2.0f)) {
            if (nearEdge(r.at) || inOther(w, r.at + r.outwards * 0.5f)) continue;
            bank.Take(t.HeightAt(r.at.x, r.at.y) - w.surface, r.at);
            const Vector2 beyond = r.at + r.outwards * 3.0f;
            if (t.Contains(beyond.x, beyond.y) && !inOther(w, beyond))
                beside.Take(t.HeightAt(beyond.x, beyond.y) - w.surface, beyond);
        }
        // The bank meets the surface, with no wall of water standing at the edge and no dry
        // ground lower than the water just beside it.
        EXPECT_GE(bank.margin, -0.6f) << w.name << ": the edge stands above the ground " << bank;
        EXPECT_GE(beside.margin, -0.2f) << w.name << ": dry ground below the water's surface " << beside;
    }
}

TEST_P(EveryMap, TheRangeHoldsThePadsAndGatesWithRoomToTurn) {
    std::vector<Vector2> points;
    for (const MapLaunchPad& pad : map.launchPads) points.push_back(Flat(pad.position));
    for (const MapCourse& course : map.courses)
        for (const MapGate& g : course.gates) points.push_back(Flat(g.position));
    for (Vector2 p : points)
        EXPECT_LT((p - map.rangeCentre).Magnitude(), map.rangeRadius - 15.0f) << p.x << ", " << p.y;
}

TEST_P(EveryMap, CamerasWatchThePadsAndEveryCourse) {
    const auto nearest = [&](Vector2 p) {
        float best = 1e9f;
        for (const MapCamera& c : map.cameras) best = std::min(best, (Flat(c.position) - p).Magnitude());
        return best;
    };
    EXPECT_LT(nearest(Flat(map.launchPads[0].position)), 25.0f);
    for (const MapCourse& course : map.courses) {
        float best = 1e9f;
        for (const MapGate& g : course.gates) best = std::min(best, nearest(Flat(g.position)));
        EXPECT_LT(best, 40.0f) << course.name;
    }
    for (const MapCamera& c : map.cameras) {
        const Vector3 at = map.Resolve(c.position, c.onGround);
        EXPECT_GT(at.y, map.terrain.HeightAt(at.x, at.z) + 1.0f) << c.name;
        if (const MapWater* water = OpenWaterAt(map, Flat(at))) {
            EXPECT_GT(at.y, water->surface) << c.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Content, EveryMap, ::testing::ValuesIn(ListMaps(kMaps)), MapName);

namespace {

// A map's flying scene as the game builds it.
class EveryMapScene : public qd::testing::GameFixture, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        map = LoadMap(kMaps / (GetParam() + ".json"));
        Start(map.name);
        if (HasFatalFailure()) return;
        Frames(1);
        obstacles = &scene().Find("Obstacles")->GetTransform();
        terrain = scene().Find("Terrain");
    }

    // The first thing along the segment that a drone would crash into: an obstacle or the ground.
    // Rays pass on through the gate frames, which belong to the course, and the drone on its pad.
    std::optional<std::string> Blocker(const Vector3 start, Vector3 to) {
        const Vector3 direction = (to - start).Normalized();
        Vector3 from = start;
        float left = Vector3::Distance(start, to);
        RaycastHit hit;
        while (left > 0.0f && scene().GetPhysics().Raycast(from, direction, hit, left)) {
            GameObject& object = hit.collider->GetGameObject();
            if (&object == terrain || object.GetTransform().IsChildOf(*obstacles))
                return object.GetName() + " at " + std::to_string(Vector3::Distance(start, hit.point)) + " m";
            const float past = hit.distance + 0.02f;
            from = from + direction * past;
            left -= past;
        }
        return std::nullopt;
    }

    MapData map;
    Transform* obstacles = nullptr;
    GameObject* terrain = nullptr;
};

}  // namespace

TEST_P(EveryMapScene, TheRacingLinesAreClearOfObstaclesGroundAndWater) {
    const std::vector<Ref<GameObject>>& tracks = courses().TracksArray;
    ASSERT_EQ(tracks.size(), map.courses.size());
    const Vector3 pad = scene().Find("Launch Pad 0")->GetTransform().GetPosition() + Vector3{0.0f, 1.5f, 0.0f};
    for (const Ref<GameObject>& track : tracks) {
        ASSERT_TRUE(track);
        std::vector<Transform*> gates;
        Transform& course = track->GetTransform();
        for (std::size_t i = 0; i < course.ChildCount(); ++i)
            if (course.GetChild(i).GetGameObject().GetComponent<RaceGate>()) gates.push_back(&course.GetChild(i));
        ASSERT_GE(gates.size(), 2u) << track->GetName();

        // Through every opening, a few metres either side, nothing solid.
        for (std::size_t i = 0; i < gates.size(); ++i) {
            const Vector3 centre = gates[i]->GetPosition();
            const Vector3 forward = gates[i]->GetForward();
            if (auto b = Blocker(centre - forward * 3.0f, centre + forward * 3.0f))
                ADD_FAILURE() << track->GetName() << ", gate " << i << ": " << *b;
        }

        struct Leg {
            Vector3 from, to;
            std::string name;
        };
        std::vector<Leg> legs{{pad, gates[0]->GetPosition(), "from pad 0 to gate 0"}};
        for (std::size_t i = 0; i < gates.size(); ++i) {
            const std::size_t j = (i + 1) % gates.size();
            legs.push_back({gates[i]->GetPosition(), gates[j]->GetPosition(),
                            "gate " + std::to_string(i) + " to " + std::to_string(j)});
        }
        for (const Leg& leg : legs) {
            // A tube round the straight line at gate height: the line itself, two metres either
            // side and a metre and a half above.
            const Vector3 d = leg.to - leg.from;
            const Vector3 right = Vector3{d.z, 0.0f, -d.x}.Normalized();
            for (Vector3 offset : {Vector3::Zero(), right * 2.0f, right * -2.0f, Vector3{0.0f, 1.5f, 0.0f}})
                if (auto b = Blocker(leg.from + offset, leg.to + offset))
                    ADD_FAILURE() << track->GetName() << ", " << leg.name << " (offset " << offset.x << ", " << offset.y
                                  << ", " << offset.z << "): " << *b;
            // Water is a trigger that rays pass by: the line keeps clear of its surface instead.
            const int steps = static_cast<int>(d.Magnitude() / 0.5f) + 1;
            for (int s = 0; s <= steps; ++s) {
                const Vector3 p = leg.from + d * (static_cast<float>(s) / static_cast<float>(steps));
                if (const MapWater* w = OpenWaterAt(map, Flat(p))) {
                    EXPECT_GT(p.y, w->surface + 2.0f) << track->GetName() << ", " << leg.name << " over " << w->name;
                    if (p.y <= w->surface + 2.0f) break;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Content, EveryMapScene, ::testing::ValuesIn(ListMaps(kMaps)), MapName);

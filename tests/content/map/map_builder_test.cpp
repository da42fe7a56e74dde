/*
 * Builds maps into real scenes and holds the resulting objects, colliders and ray hits against the
 * map data they came from. Both fixtures take the same path: a MapData is loaded or parsed, a
 * scene callback that calls BuildMap is registered with the App, and loading the scene runs that
 * callback and fills MapObjects. One 0.02 s frame is then run before anything is asked of the
 * scene. Expected values are mostly computed from the same MapData, which stays alive beside the
 * scene. Solid shapes are mostly proved by casting rays, and triggers do not stop those rays, so
 * water and gate openings have to be checked through their components.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "content/map/MapBuilder.h"
#include "content/map/MapLoader.h"
#include "content/map/SceneryTemplates.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/RaceCourse.h"
#include "platform/services/RaceGate.h"

using namespace qd;

namespace {

const std::filesystem::path kField = std::filesystem::path(QD_SOURCE_DIR) / "content" / "maps" / "field.json";

// The Field, built into a real scene of its own.
class FieldScene : public testing::Test {
protected:
    // The map has to be loaded before the scene is registered, because its name is the scene's key
    // and the callback reads the member when the scene loads. A failed ASSERT here keeps the test
    // body from running, so the tests can use scene without checking it again.
    void SetUp() override {
        map = LoadMap(kField);
        app.RegisterScene(map.name, [this](Scene& s) { objects = BuildMap(s, map); });
        ASSERT_TRUE(app.LoadScene(map.name));
        app.RunFrame(0.02f);
        scene = app.GetActiveScene();
        ASSERT_NE(scene, nullptr);
    }

    // Reports the nearest solid thing within 200 m straight below the given point. The start has
    // to lie above what is being measured, and hit is only meaningful when the result is true.
    bool RayDown(Vector3 from, RaycastHit& hit) {
        return scene->GetPhysics().Raycast(from, Vector3::Down(), hit, 200.0f);
    }

    App app;
    MapData map;
    // These are plain pointers into the loaded scene, like the scene pointer below, so they are
    // good only while app lives and keeps that scene loaded.
    MapObjects objects;
    Scene* scene = nullptr;
};

}  // namespace

TEST_F(FieldScene, BuildsEverythingUnderTheMapObject) {
    ASSERT_NE(objects.root, nullptr);
    EXPECT_EQ(objects.root->GetName(), "Map");
    EXPECT_EQ(scene->Find("Map"), objects.root);
    // One sample is taken for several kinds of map content. The course starts inactive and is
    // still expected here, so Find has to reach inactive objects too.
    for (const char* name : {"Terrain", "Pond", "Range Centre", "Launch Pad 0", "Meadow Loop", "Pad Camera"}) {
        GameObject* o = scene->Find(name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_TRUE(o->GetTransform().IsChildOf(objects.root->GetTransform())) << name;
    }
    EXPECT_TRUE(objects.battles);
    EXPECT_EQ(objects.maxPlayers, 4);
    EXPECT_FLOAT_EQ(objects.rangeRadius, 220.0f);
    ASSERT_NE(objects.rangeCentre, nullptr);
    EXPECT_EQ(objects.rangeCentre->GetGameObject().GetName(), "Range Centre");
    EXPECT_NEAR(objects.rangeCentre->GetPosition().x, 0.0f, 1e-4f);
    // The range centre is placed on the ground, so its height is compared with the terrain at the
    // origin and not with zero.
    EXPECT_NEAR(objects.rangeCentre->GetPosition().y, map.terrain.HeightAt(0.0f, 0.0f), 0.05f);
    ASSERT_EQ(objects.cameraPlacements.size(), map.cameras.size());
    EXPECT_GE(objects.cameraPlacements.size(), 2u);
    // Placements keep the order of the cameras in the map, so index 0 is the first one written
    // there.
    EXPECT_EQ(objects.cameraPlacements[0]->GetGameObject().GetName(), "Pad Camera");
}

TEST_F(FieldScene, TheTerrainCarriesTheMapsHeights) {
    GameObject* terrain = scene->Find("Terrain");
    ASSERT_NE(terrain, nullptr);
    auto* field = terrain->GetComponent<HeightfieldCollider>();
    ASSERT_NE(field, nullptr);
    ASSERT_NE(terrain->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(terrain->GetComponent<MeshRenderer>()->mesh, "terrain");
    EXPECT_EQ(field->GetCountX(), map.terrain.CountX());
    const Vector3 corner = map.terrain.Corner();
    // The samples run along a diagonal: 0 gives the low x and high z corner, 64 the middle and 128
    // the opposite corner, while 17 lies off any symmetry. A field with its x and z swapped or
    // mirrored would therefore show up wherever the ground is uneven.
    for (int i : {0, 17, 64, 128}) {
        const float x = corner.x + map.terrain.SizeX() * static_cast<float>(i) / 128.0f;
        const float z = corner.z + map.terrain.SizeZ() * static_cast<float>(128 - i) / 128.0f;
        EXPECT_NEAR(field->SampleHeight(x, z), map.terrain.HeightAt(x, z), 1e-3f) << x << ", " << z;
        RaycastHit hit;
        // The 0.99 pulls the ray one percent towards the origin, so that at 0 and 128 it falls
        // just inside the terrain and not along its very rim.
        ASSERT_TRUE(RayDown({x * 0.99f, 50.0f, z * 0.99f}, hit));
        EXPECT_EQ(hit.collider, field);
    }
}

TEST_F(FieldScene, LaunchPadsCarryTheDroneWhereItIsPut) {
    ASSERT_GE(objects.launchPads.size(), 4u);
    // Pads come out in map order and carry their index in the name, so pad i can be compared
    // directly with launchPads[i] of the map.
    for (std::size_t i = 0; i < objects.launchPads.size(); ++i) {
        Transform* pad = objects.launchPads[i];
        EXPECT_EQ(pad->GetGameObject().GetName(), "Launch Pad " + std::to_string(i));
        auto* renderer = pad->GetGameObject().GetComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->mesh, "pad");
        ASSERT_EQ(renderer->materials.size(), 2u);
        // The second material is the one that tells the teams apart further down. It has to differ
        // from the first or the marking would not stand out on the pad.
        EXPECT_NE(renderer->materials[0].color, renderer->materials[1].color);
        auto* box = pad->GetGameObject().GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        // The box has to be solid, since a trigger would let the drone fall through to the
        // terrain.
        EXPECT_FALSE(box->GetIsTrigger());
        EXPECT_NEAR(pad->GetEulerAngles().y, map.launchPads[i].yaw, 1e-3f);
    }
    // Neighbouring pads belong to opposite teams.
    EXPECT_NE(objects.launchPads[0]->GetGameObject().GetComponent<MeshRenderer>()->materials[1].color,
              objects.launchPads[1]->GetGameObject().GetComponent<MeshRenderer>()->materials[1].color);

    // A small body let go at pad 0 settles on the pad, right under where it was put.
    const Vector3 drop = objects.launchPads[0]->GetPosition();
    // The pad's transform is not its surface. The surface lies 0.05 m below the transform and 0.08
    // m above the terrain, so the transform itself is 0.13 m above the ground.
    RaycastHit hit;
    ASSERT_TRUE(RayDown(drop + Vector3{0.0f, 1.0f, 0.0f}, hit));
    EXPECT_EQ(&hit.collider->GetGameObject(), &objects.launchPads[0]->GetGameObject());
    EXPECT_NEAR(hit.point.y, drop.y - 0.05f, 1e-3f);
    EXPECT_NEAR(drop.y - 0.05f - 0.08f, map.terrain.HeightAt(drop.x, drop.z), 0.01f);  // on the ground, not in it

    GameObject& ball = scene->CreateObject("Ball");
    ball.GetTransform().SetPosition(drop);
    ball.AddComponent<Rigidbody>();
    // With a radius of 0.03 the ball starts with its underside 0.02 m clear of the surface, so it
    // falls a little and is never pushed out of an overlap.
    ball.AddComponent<SphereCollider>().SetRadius(0.03f);
    for (int i = 0; i < 100; ++i) app.RunFrame(0.02f);
    // After 100 frames of 0.02 s, which is 2 s, the ball's centre rests one radius above the
    // surface: 0.05 down and 0.03 up leave it 0.02 m below where it was let go.
    EXPECT_NEAR(ball.GetTransform().GetPosition().y, drop.y - 0.05f + 0.03f, 0.01f);
}

TEST_F(FieldScene, ThePondIsATriggerTaggedWater) {
    GameObject* pond = scene->Find("Pond");
    ASSERT_NE(pond, nullptr);
    EXPECT_TRUE(pond->CompareTag("Water"));
    ASSERT_NE(pond->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(pond->GetComponent<MeshRenderer>()->mesh, "water");
    // The water may be made of several boxes on child objects, so the search covers the children
    // as well.
    const auto boxes = pond->GetComponentsInChildren<BoxCollider>();
    ASSERT_FALSE(boxes.empty());
    for (BoxCollider* box : boxes) {
        EXPECT_TRUE(box->GetIsTrigger());
        // A contact is reported with the object that holds the collider, so the tag has to be on
        // that object and not just on the pond above it.
        EXPECT_TRUE(box->GetGameObject().CompareTag("Water"));
    }

    // Something falling into the pond gets there: the water does not hold it up.
    const MapWater& water = map.water[0];
    // The water's centre is a ground position, so its y is the world z. The ray starts 5 m over
    // the surface, passes the trigger boxes and has to reach terrain more than 1 m below the
    // surface, which also shows that the bed is dug out under the water.
    RaycastHit hit;
    ASSERT_TRUE(RayDown({water.centre.x, water.surface + 5.0f, water.centre.y}, hit));
    EXPECT_EQ(hit.collider->GetShape(), ColliderShape::Heightfield);
    EXPECT_LT(hit.point.y, water.surface - 1.0f);
}

TEST_F(FieldScene, TheCourseIsBuiltClosedWithTriggerGatesTaggedRing) {
    ASSERT_EQ(objects.courses.size(), 1u);
    GameObject* course = objects.courses[0];
    EXPECT_EQ(course->GetName(), "Meadow Loop");
    // A course is built inactive and stays so until something opens it, which is why the tests
    // that need its gates call SetActive first.
    EXPECT_FALSE(course->IsActiveSelf());
    auto* raceCourse = course->GetComponent<RaceCourse>();
    ASSERT_NE(raceCourse, nullptr);
    const auto& file = map.courses[0].gates;
    // The course's children are its gates and nothing else, in the order of the file. Gate lookups
    // by child index rely on that, so another child placed among them would shift them all.
    ASSERT_EQ(course->GetTransform().ChildCount(), file.size());
    EXPECT_GE(file.size(), 6u);
    for (std::size_t i = 0; i < file.size(); ++i) {
        GameObject& gate = course->GetTransform().GetChild(i).GetGameObject();
        EXPECT_EQ(gate.GetName(), "Gate " + std::to_string(i));
        EXPECT_TRUE(gate.CompareTag("Ring"));
        ASSERT_NE(gate.GetComponent<RaceGate>(), nullptr);
        auto* opening = gate.GetComponent<BoxCollider>();
        ASSERT_NE(opening, nullptr);
        EXPECT_TRUE(opening->GetIsTrigger());
        ASSERT_NE(gate.GetComponent<MeshRenderer>(), nullptr);
        EXPECT_EQ(gate.GetComponent<MeshRenderer>()->mesh, "gate");
        // Resolve turns a position from the file into a world position. With onGround set, y
        // counts from the terrain at that spot; otherwise it is already a world height.
        const Vector3 expected = map.Resolve(file[i].position, file[i].onGround);
        EXPECT_NEAR(Vector3::Distance(gate.GetTransform().GetPosition(), expected), 0.0f, 0.05f) << i;
    }

    // Opened, the first gate is lit and listening, the others dark and deaf.
    course->SetActive(true);
    // The course is opened first and then restarted, so the gate states read below are those of a
    // fresh lap.
    raceCourse->RestartAtFirstGate();
    EXPECT_EQ(raceCourse->GateCount(), static_cast<int>(file.size()));
    for (std::size_t i = 0; i < file.size(); ++i) {
        GameObject& gate = course->GetTransform().GetChild(i).GetGameObject();
        // The lit flag and the enabled trigger have to change together, or a gate could shine
        // without noticing a pass, or count one while dark.
        EXPECT_EQ(gate.GetComponent<RaceGate>()->IsLit(), i == 0) << i;
        EXPECT_EQ(gate.GetComponent<BoxCollider>()->IsEnabled(), i == 0) << i;
    }
}

TEST_F(FieldScene, GateFramesStandAroundTheOpeningAndOnTheGround) {
    objects.courses[0]->SetActive(true);
    // The index is the same in the map and among the children, so g holds the measurements of the
    // very gate being probed. It has to be a rectangular gate, since width and height are what is
    // compared.
    const MapGate& g = map.courses[0].gates[2];
    Transform& gate = objects.courses[0]->GetTransform().GetChild(2);
    const Vector3 centre = gate.GetPosition();
    PhysicsWorld& physics = scene->GetPhysics();
    // The first ray starts 3 m before the gate and runs 6 m, so it covers both sides. The
    // opening's own trigger lies across it and must not count as a hit.
    RaycastHit hit;
    // Through the opening along the flight direction there is nothing solid.
    EXPECT_FALSE(physics.Raycast(centre - gate.GetForward() * 3.0f, gate.GetForward(), hit, 6.0f));
    // Sideways from the centre the posts stand at half the width.
    ASSERT_TRUE(physics.Raycast(centre, gate.GetRight(), hit, 10.0f));
    // Distances are measured from the centre to the inner faces, so a gate 4 m wide has to give 2
    // m to either side. The frame's thickness lies outside the opening and does not narrow it.
    EXPECT_NEAR(hit.distance, g.width * 0.5f, 0.01f);
    ASSERT_TRUE(physics.Raycast(centre, -gate.GetRight(), hit, 10.0f));
    EXPECT_NEAR(hit.distance, g.width * 0.5f, 0.01f);
    ASSERT_TRUE(physics.Raycast(centre, Vector3::Up(), hit, 10.0f));
    EXPECT_NEAR(hit.distance, g.height * 0.5f, 0.01f);
    // Below the opening, halfway down to the ground, the legs carry on where the posts were.
    const float ground = map.terrain.HeightAt(centre.x, centre.z);
    // The opening's lower edge is its centre minus half the height, and the ray goes midway
    // between that edge and the ground. With ground at 0, centre at 3 and height 2, the edge is at
    // 2 and the ray at 1.
    const Vector3 belowOpening{centre.x, (ground + centre.y - g.height * 0.5f) * 0.5f, centre.z};
    ASSERT_TRUE(physics.Raycast(belowOpening, gate.GetRight(), hit, 10.0f));
    EXPECT_NEAR(hit.distance, g.width * 0.5f, 0.05f);
}

TEST_F(FieldScene, ObstaclesStandOnTheGroundAtTheirSize) {
    GameObject* obstacles = scene->Find("Obstacles");
    ASSERT_NE(obstacles, nullptr);
    ASSERT_EQ(obstacles->GetTransform().ChildCount(), map.obstacles.size());
    // Obstacles are children in map order, so child i is built from entry i.
    for (std::size_t i = 0; i < map.obstacles.size(); ++i) {
        const MapObstacle& o = map.obstacles[i];
        GameObject& object = obstacles->GetTransform().GetChild(i).GetGameObject();
        ASSERT_NE(object.GetComponent<MeshRenderer>(), nullptr);
        // "tree" is drawn for "Tree 3", and so on.
        std::string kind = object.GetComponent<MeshRenderer>()->mesh;
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF.
        kind[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(kind[0])));
        // Searching backwards from position 0 can only match at the very start, so this is a test
        // for the prefix.
        EXPECT_EQ(object.GetName().rfind(kind + " ", 0), 0u) << object.GetName();
        const Vector3 foot = map.Resolve(o.position, o.onGround);
        // A tilt about x or z moves the highest point away from foot plus height, so those
        // obstacles are left out of the height check. A turn about y alone leaves the height as it
        // is.
        if (o.rotation.x != 0.0f || o.rotation.z != 0.0f) continue;
        // The position in the map is the foot of the obstacle and not its middle, so the full
        // height is added to it. A sphere of radius 1.5 on ground at 2 has its top at 5.
        const float top = o.shape == MapObstacle::Shape::Capsule  ? o.height
                          : o.shape == MapObstacle::Shape::Sphere ? 2.0f * o.radius
                                                                  : o.size.y;
        RaycastHit hit;
        ASSERT_TRUE(RayDown({foot.x, foot.y + top + 20.0f, foot.z}, hit)) << object.GetName();
        EXPECT_EQ(&hit.collider->GetGameObject(), &object) << object.GetName();
        EXPECT_NEAR(hit.point.y, foot.y + top, 0.05f) << object.GetName();
    }
}

TEST(MapBuilder, RoundGatesAreRingedAndBoxWaterIsOneTrigger) {
    // The ground is flat at 1 m and not at 0, so a height above the ground and a world height give
    // different results and cannot be mixed up unnoticed.
    const MapData map = ParseMap(R"({
      "name": "Ring",
      "terrain": {"size": [100, 100], "heights": [[1, 1], [1, 1]]},
      "water": [{"name": "Tank", "shape": "box", "centre": [30, 30], "size": [10, 6], "yaw": 90, "surface": 1.5, "depth": 2}],
      "obstacles": [{"kind": "rock", "position": [-20, 5, 0], "onGround": false, "size": [2, 1, 2]}],
      "launchPads": [{"position": [0, 0, -40]}, {"position": [2, 0, -40]}, {"position": [4, 0, -40]}, {"position": [6, 0, -40]}],
      "courses": [{"name": "Hoops", "gates": [{"position": [0, 3, 0], "radius": 1.5, "yaw": 90},
                                              {"position": [20, 3, 0], "radius": 1.5, "frame": false}]}],
      "cameras": [{"name": "A", "position": [0, 3, -45]}, {"name": "B", "position": [10, 3, -45], "lookAt": [0, 3, 0]}],
      "range": {"centre": [0, 0], "radius": 60},
      "battles": false, "maxPlayers": 1
    })",
                                 "ring.json");
    App app;
    MapObjects objects;
    // The callback holds references to locals, which is fine because the scene is loaded inside
    // this test while they are alive.
    app.RegisterScene("Ring", [&](Scene& s) { objects = BuildMap(s, map); });
    ASSERT_TRUE(app.LoadScene("Ring"));
    app.RunFrame(0.02f);
    Scene& scene = *app.GetActiveScene();
    objects.courses[0]->SetActive(true);
    Transform& hoop = objects.courses[0]->GetTransform().GetChild(0);
    EXPECT_EQ(hoop.GetGameObject().GetComponent<MeshRenderer>()->mesh, "gate_round");
    // Ground at 1 plus 3 from the file gives 4.
    EXPECT_NEAR(hoop.GetPosition().y, 4.0f, 1e-4f);
    const Vector3 centre = hoop.GetPosition();
    RaycastHit hit;
    // The ring is made of 12 straight segments, one for each 30 degrees, so the inside is a
    // polygon and not a true circle. The loop measures it at the middle of the segments and at the
    // joints.
    for (int a = 0; a < 12; ++a) {
        // Straight at the middle of a segment of the ring, and between two segments.
        const Quaternion roll = Quaternion::AngleAxis(30.0f * static_cast<float>(a), hoop.GetForward());
        ASSERT_TRUE(scene.GetPhysics().Raycast(centre, roll * hoop.GetRight(), hit, 5.0f)) << a;
        EXPECT_NEAR(hit.distance, 1.5f, 0.01f) << a;
        const Quaternion between = Quaternion::AngleAxis(30.0f * static_cast<float>(a) + 15.0f, hoop.GetForward());
        ASSERT_TRUE(scene.GetPhysics().Raycast(centre, between * hoop.GetRight(), hit, 5.0f)) << a;
        EXPECT_GE(hit.distance, 1.5f - 0.01f) << a;
        // At a joint, 15 degrees off the middle, a ring of flat segments reaches 1.5 / cos(15),
        // about 1.553 m. That is 3.5 percent over the radius, so 4 percent leaves room for it but
        // not for a gap between the segments.
        EXPECT_LE(hit.distance, 1.5f * 1.04f) << a;
    }
    // The leg holds the ring up from the ground.
    ASSERT_TRUE(scene.GetPhysics().Raycast({centre.x, 1.5f, centre.z - 2.0f}, Vector3::Forward(), hit, 4.0f));
    // The ray runs at 1.5 m, above the ground at 1 and below the ring's lowest point at 2.5, so
    // only the leg can stop it. It starts 2 m from the leg's axis and meets the surface 0.06 m
    // before it.
    EXPECT_NEAR(hit.distance, 2.0f - 0.06f, 0.01f);
    // Without a frame nothing solid stands around the opening.
    const Vector3 bare = objects.courses[0]->GetTransform().GetChild(1).GetPosition();
    EXPECT_FALSE(scene.GetPhysics().Raycast(bare, Vector3::Right(), hit, 5.0f));

    GameObject* tank = scene.Find("Tank");
    ASSERT_NE(tank, nullptr);
    EXPECT_TRUE(tank->CompareTag("Water"));
    const auto boxes = tank->GetComponentsInChildren<BoxCollider>();
    // Water of shape "box" needs no approximation by several boxes, so exactly one is expected.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0]->GetIsTrigger());
    // The size is given before rotation as width, depth of water and length, so the yaw of 90 must
    // not swap the 10 and the 6.
    EXPECT_EQ(boxes[0]->GetSize(), (Vector3{10.0f, 2.0f, 6.0f}));
    // The tank's transform sits at the water surface, which is a world height, and not at the
    // middle of the box.
    EXPECT_NEAR(tank->GetTransform().GetPosition().y, 1.5f, 1e-5f);

    // A world height for an obstacle that floats on purpose; cameras face what they look at.
    GameObject* rock = scene.Find("Rock 0");
    ASSERT_NE(rock, nullptr);
    // With onGround left on, the rock would stand at 1 + 5 = 6.
    EXPECT_NEAR(rock->GetTransform().GetPosition().y, 5.0f, 1e-5f);
    // From (10, 3, -45) to (0, 3, 0) the direction is (-10, 0, 45). The camera and its target have
    // to be raised by the ground alike: lifting just one by 1 m would tilt the view by over 1
    // degree.
    const Vector3 look = objects.cameraPlacements[1]->GetForward();
    EXPECT_NEAR(Vector3::Angle(look, Vector3{-10.0f, 0.0f, 45.0f}), 0.0f, 0.1f);
}

namespace {

// A small map with plant placeholders, two movers and one course.
class Scenery : public testing::Test {
protected:
    void SetUp() override {
        // The flat ground at 2 m makes the lift by the terrain visible in the expected heights.
        // The map has no obstacles of its own, so whatever stands under "Obstacles" came from the
        // scenery.
        map = ParseMap(R"({
          "name": "Garden",
          "terrain": {"size": [200, 200], "heights": [[2, 2], [2, 2]]},
          "scenery": [{"kind": 1, "position": [-30, 0, 20], "size": [3, 10], "yaw": 45},
                      {"kind": 2, "position": [-40, 0, 20], "size": [6, 8]},
                      {"kind": 3, "position": [-50, 0, 20], "size": [2, 1.5]}],
          "movers": [{"kind": "blimp", "position": [0, 40, 50], "yaw": 90, "size": [4, 4, 14], "speed": [0, 0, 5], "loop": 30},
                     {"kind": "balloon", "position": [50, 30, 0], "size": [6, 8, 6], "speed": [0, 1, 0]}],
          "launchPads": [{"position": [0, 0, -40]}, {"position": [2, 0, -40]}, {"position": [4, 0, -40]}, {"position": [6, 0, -40]}],
          "courses": [{"name": "Loop", "gates": [{"position": [0, 3, 0], "width": 4, "height": 3},
                                                 {"position": [20, 4, 10], "radius": 1.5},
                                                 {"position": [0, 5, 20], "width": 4, "height": 3}]}],
          "cameras": [{"name": "A", "position": [0, 3, -45]}, {"name": "B", "position": [10, 3, -45]}],
          "range": {"centre": [0, 0], "radius": 90},
          "battles": false, "maxPlayers": 1
        })",
                       "garden.json");
        // The templates have to be registered before the scene loads, since the placeholders are
        // replaced by plants made from them.
        RegisterSceneryTemplates(app);
        app.RegisterScene("Garden", [this](Scene& s) { objects = BuildMap(s, map); });
        ASSERT_TRUE(app.LoadScene("Garden"));
        app.RunFrame(0.02f);
        scene = app.GetActiveScene();
    }

    App app;
    MapData map;
    MapObjects objects;
    Scene* scene = nullptr;
};

}  // namespace

TEST_F(Scenery, PlaceholdersBecomeSolidPlantsAmongTheObstacles) {
    Transform& obstacles = scene->Find("Obstacles")->GetTransform();
    ASSERT_EQ(obstacles.ChildCount(), 3u);
    // The names follow the kinds 1, 2 and 3 in the order the map lists them.
    const char* expected[] = {"Pine", "Broadleaf Tree", "Bush"};
    for (std::size_t i = 0; i < 3; ++i) {
        const MapPlant& p = map.scenery[i];
        Transform& plant = obstacles.GetChild(i);
        EXPECT_EQ(plant.GetGameObject().GetName(), expected[i]);
        EXPECT_NEAR(Vector3::Distance(plant.GetPosition(), {p.position.x, 2.0f, p.position.z}), 0.0f, 1e-3f) << i;
        // Width is used for both x and z, so a size of [3, 10] becomes a scale of (3, 10, 3).
        EXPECT_EQ(plant.GetLocalScale(), (Vector3{p.size.x, p.size.y, p.size.x})) << i;
        // A drone flying at half its height runs into it, at about its width.
        RaycastHit hit;
        const Vector3 from{p.position.x, 2.0f + p.size.y * 0.5f, p.position.z - 10.0f};
        ASSERT_TRUE(scene->GetPhysics().Raycast(from, Vector3::Forward(), hit, 20.0f)) << i;
        // The ray starts 10 m away and should stop at half the width. For the pine, 3 m wide, that
        // is 8.5 m, give or take 0.45, because the solid part need not be exactly as wide as the
        // plant.
        EXPECT_NEAR(hit.distance, 10.0f - p.size.x * 0.5f, p.size.x * 0.15f) << i;
    }
    EXPECT_NEAR(obstacles.GetChild(0).GetEulerAngles().y, 45.0f, 0.01f);
    // The placeholders themselves draw nothing and stop nothing.
    for (Transform* placeholder : scene->Find("Scenery")->GetTransform().Children())
        EXPECT_EQ(placeholder->GetGameObject().GetComponent<Collider>(), nullptr);
}

TEST_F(Scenery, MoversCrossAtTheirSpeedAndComeRoundAgain) {
    GameObject* blimp = scene->Find("Blimp 0");
    GameObject* balloon = scene->Find("Balloon 0");
    ASSERT_TRUE(blimp && balloon);
    // The start is read after the frame run in SetUp, so the distances below are differences from
    // here and not from the position in the file.
    const Vector3 start = blimp->GetTransform().GetPosition();
    // Ground at 2 plus 40 from the file.
    EXPECT_NEAR(start.y, 42.0f, 1e-3f);
    // Facing east, 5 m/s along its own forward: 2 s later 10 m east.
    for (int i = 0; i < 100; ++i) app.RunFrame(0.02f);
    EXPECT_NEAR(blimp->GetTransform().GetPosition().x - start.x, 10.0f, 0.2f);
    // The balloon starts at 2 + 30 = 32 and rises 1 m/s for 2 s. The 0.02 m it gained in SetUp's
    // frame stays within the tolerance.
    EXPECT_NEAR(balloon->GetTransform().GetPosition().y, 32.0f + 2.0f, 0.1f);
    // Solid where it is now, not where it began.
    RaycastHit hit;
    const Vector3 now = blimp->GetTransform().GetPosition();
    ASSERT_TRUE(scene->GetPhysics().Raycast(now + Vector3{0, 10, 0}, Vector3::Down(), hit, 20.0f));
    // The ray starts 10 m above the blimp's centre and the hull is 4 m high, so it is met 2 m
    // above the centre. A collider left behind at the start would be missed altogether.
    EXPECT_NEAR(hit.distance, 8.0f, 0.1f);
    // After 30 m it starts over.
    for (int i = 0; i < 250; ++i) app.RunFrame(0.02f);
    // By now 350 frames or 7 s have passed, which is 35 m at 5 m/s. With a loop of 30 the blimp is
    // about 5 m past its start; without one it would fail this at 35.
    EXPECT_LT(blimp->GetTransform().GetPosition().x - start.x, 12.0f);
}

TEST_F(Scenery, TheRacingLineRunsThroughEveryOpeningWhileTheCourseIsOpen) {
    GameObject* line = scene->Find("Racing Line");
    ASSERT_NE(line, nullptr);
    // The line is closed along with its course, so it must not show before the course is opened.
    EXPECT_FALSE(line->IsActiveInHierarchy());
    objects.courses[0]->SetActive(true);
    app.RunFrame(0.02f);
    const auto& points = line->GetComponent<LineRenderer>()->GetPositions();
    const auto& gates = map.courses[0].gates;
    // The extra point leads back to the first gate and closes the lap, so 3 gates give 4 points.
    ASSERT_EQ(points.size(), gates.size() + 1);
    for (std::size_t i = 0; i <= gates.size(); ++i) {
        // The remainder brings the last index round to gate 0, so the final point is compared with
        // the first gate.
        const MapGate& g = gates[i % gates.size()];
        EXPECT_NEAR(Vector3::Distance(points[i], {g.position.x, 2.0f + g.position.y, g.position.z}), 0.0f, 1e-3f) << i;
    }
}

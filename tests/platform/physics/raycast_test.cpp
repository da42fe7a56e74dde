/*
 * Casts rays into small scenes and checks what they hit, at what distance and with which normal.
 * Most tests go through HitName, which reduces a cast to the name of the object hit; the others
 * read the full RaycastHit. The scenes cover layer masks, origins inside shapes, triggers, bodies
 * with several colliders, heightfields and meshes. Many casts follow a change of layer or position
 * with no frame in between, so queries have to see the current state and not that of the last
 * step.
 */
#include "PhysicsFixture.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/physics/MeshCollider.h"

namespace qd {
namespace {

class RaycastTest : public PhysicsFixture {
protected:
    std::string HitName(Vector3 origin, Vector3 direction, float maxDistance = PhysicsWorld::kInfinity,
                        int mask = PhysicsWorld::kDefaultRaycastLayers) {
        RaycastHit hit;
        // A miss gives an empty name, so hits and misses can be checked with the same comparison.
        if (!Physics().Raycast(origin, direction, hit, maxDistance, mask)) return "";
        return hit.collider->GetGameObject().GetName();
    }
};

TEST_F(RaycastTest, NearestHitReportsDistancePointNormalAndCollider) {
    BoxCollider& near = Box("Near", {5.0f, 0.0f, 0.0f});
    Box("Far", {9.0f, 0.0f, 0.0f});
    RaycastHit hit;
    // The direction need not be unit length.
    ASSERT_TRUE(Physics().Raycast({0.0f, 0.2f, 0.0f}, {3.0f, 0.0f, 0.0f}, hit));
    // The box is one metre wide around x = 5, so its near face lies at 4.5. The distance is in
    // metres and not in multiples of the direction, which has length 3 here and would otherwise
    // give 1.5.
    EXPECT_EQ(hit.collider, &near);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.point.y, 0.2f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);

    // The limit ends the ray 0.1 m short of the face.
    EXPECT_FALSE(Physics().Raycast({0.0f, 0.2f, 0.0f}, {1.0f, 0.0f, 0.0f}, hit, 4.4f));
    EXPECT_FALSE(Physics().Raycast({0.0f, 0.2f, 0.0f}, {}, hit)) << "a zero direction hits nothing";
    EXPECT_FALSE(Physics().Raycast({0.0f, 0.2f, 0.0f}, {-1.0f, 0.0f, 0.0f}, hit));
}

struct MaskCase {
    const char* name;
    int mask;
    const char* expected;
};

class RayMaskTest : public RaycastTest, public testing::WithParamInterface<MaskCase> {};

TEST_P(RayMaskTest, LayerMaskDecidesWhichCollidersCount) {
    // The three boxes stand in line with front faces at x = 2.5, 4.5 and 9.5. The ray reports the
    // nearest one whose layer bit is set in the mask, so the expected name shows which boxes were
    // left out.
    Box("IgnoreRaycast", {3.0f, 0.0f, 0.0f}).GetGameObject().SetLayer(2);
    Box("GunProof", {5.0f, 0.0f, 0.0f}).GetGameObject().SetLayer(11);
    Box("Plain", {10.0f, 0.0f, 0.0f});
    EXPECT_EQ(HitName({}, Vector3::Right(), PhysicsWorld::kInfinity, GetParam().mask), GetParam().expected);
}

// A mask has one bit per layer. Bit 11 is 2048, and -2049 is its complement, with every other bit
// set; that includes bit 2, so the first box is hit. Joining it with the default mask by & leaves
// out both layers.
INSTANTIATE_TEST_SUITE_P(Masks, RayMaskTest,
                         testing::Values(MaskCase{"DefaultLeavesOutLayer2", PhysicsWorld::kDefaultRaycastLayers,
                                                  "GunProof"},
                                         MaskCase{"Minus2049LeavesOutLayer11", -2049, "IgnoreRaycast"},
                                         MaskCase{"BothLeftOut", -2049 & PhysicsWorld::kDefaultRaycastLayers, "Plain"},
                                         MaskCase{"OnlyLayer11", 1 << 11, "GunProof"}, MaskCase{"Nothing", 0, ""}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(RaycastTest, MaskFollowsALayerChangedAtRunTime) {
    GameObject& wall = Box("Wall", {5.0f, 0.0f, 0.0f}).GetGameObject();
    EXPECT_EQ(HitName({}, Vector3::Right(), 100.0f, -2049), "Wall");
    // No frame runs before the next cast, so the new layer must count at once.
    wall.SetLayer(11);
    EXPECT_EQ(HitName({}, Vector3::Right(), 100.0f, -2049), "");
}

TEST_F(RaycastTest, ColliderHoldingTheOriginIsIgnoredButOnesBehindItAreHit) {
    GameObject& body = Object("Drone", {});
    FreeBody(body);
    // Each shape holds the origin; a wall stands behind all of them.
    Box("Hull", {}, {0.4f, 0.2f, 0.4f}, &body.GetTransform());
    Sphere("Ball", {0.0f, 0.2f, 0.0f}, 0.9f);
    CapsuleCollider& capsule = Object("Pill", {}).AddComponent<CapsuleCollider>();
    // Lies along x, so that its end sticks out towards the ray cast from x = -5 further down. At y
    // = 0 the ball reaches to about x = -0.88, and the pill has to reach beyond that to be named
    // first.
    capsule.SetDirection(0);
    Box("Wall", {6.0f, 0.0f, 0.0f});
    RaycastHit hit;
    ASSERT_TRUE(Physics().Raycast({}, Vector3::Right(), hit));
    EXPECT_EQ(hit.collider->GetGameObject().GetName(), "Wall");
    // Measured from the origin to the wall's near face at 5.5; the shapes passed on the way do not
    // shorten it.
    EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);
    // From outside, the same shapes block the ray.
    EXPECT_EQ(HitName({-5.0f, 0.0f, 0.0f}, Vector3::Right()), "Pill");
    // The ball's top is at y = 0.2 + 0.9 = 1.1, above the other shapes that hold the origin.
    EXPECT_EQ(HitName({0.0f, 5.0f, 0.0f}, Vector3::Down()), "Ball");
}

TEST_F(RaycastTest, ABodyThatHoldsTheOriginInOneSolidIsStillHitOnItsOthers) {
    GameObject& body = Object("Drone", {});
    FreeBody(body);
    Box("Hull", {}, {0.4f, 0.2f, 0.4f}, &body.GetTransform());
    // Hull and arm belong to the same body, but only the hull holds the origin. Leaving out the
    // whole body for the hull's sake would lose this hit.
    GameObject& arm = Box("Arm", {3.0f, 0.0f, 0.0f}, Vector3::One(), &body.GetTransform()).GetGameObject();
    Box("Wall", {6.0f, 0.0f, 0.0f});
    EXPECT_EQ(HitName({}, Vector3::Right()), "Arm");
    // Off the mask, the other solid no longer counts either: the ray passes the whole body by.
    arm.SetLayer(2);
    EXPECT_EQ(HitName({}, Vector3::Right()), "Wall");
    EXPECT_EQ(HitName({}, Vector3::Right(), PhysicsWorld::kInfinity, 1 << 2), "Arm");
}

TEST_F(RaycastTest, RaysPassThroughTriggers) {
    Box("Ring", {3.0f, 0.0f, 0.0f}, {1.0f, 3.0f, 3.0f}).SetIsTrigger(true);
    GameObject& drone = Object("Drone", {4.0f, 0.0f, 0.0f});
    FreeBody(drone);
    // A trigger on a body is covered as well as the static one above; both lie between the origin
    // and the wall.
    Sphere("Guard", {4.0f, 0.0f, 0.0f}, 0.3f, &drone.GetTransform()).SetIsTrigger(true);
    Box("Wall", {8.0f, 0.0f, 0.0f});
    EXPECT_EQ(HitName({}, Vector3::Right()), "Wall");
}

TEST_F(RaycastTest, HitOnABodyNamesItsRigidbody) {
    GameObject& drone = Object("Drone", {5.0f, 0.0f, 0.0f});
    Rigidbody& body = FreeBody(drone);
    // The collider is on a child while the body is on its parent, so the hit has to name one
    // object's collider and another's body.
    BoxCollider& arm = Box("Arm", {5.0f, 0.0f, 0.0f}, Vector3::One(), &drone.GetTransform());
    RaycastHit hit;
    ASSERT_TRUE(Physics().Raycast({}, Vector3::Right(), hit));
    EXPECT_EQ(hit.collider, &arm);
    EXPECT_EQ(hit.rigidbody, &body);
    EXPECT_EQ(arm.GetAttachedRigidbody(), &body);
}

TEST_F(RaycastTest, HeightfieldHitMatchesItsSampledHeight) {
    GameObject& terrain = Object("Terrain", {100.0f, 5.0f, 200.0f});
    HeightfieldCollider& field = terrain.AddComponent<HeightfieldCollider>();
    // 3 × 3 samples over 10 × 20 m; cells that are not flat, so the diagonal matters.
    field.SetHeights(3, 3, 10.0f, 20.0f, {0.0f, 1.0f, 2.0f, 1.0f, 3.0f, 1.0f, 0.0f, 2.0f, 4.0f});
    // The object's position is the corner of the field, not its middle, and its height is added to
    // the samples. The middle sample is 3 and the object stands at y = 5, which gives 8 at (105,
    // 210).
    EXPECT_FLOAT_EQ(field.SampleHeight(100.0f, 200.0f), 5.0f);
    EXPECT_FLOAT_EQ(field.SampleHeight(105.0f, 210.0f), 8.0f);
    EXPECT_FLOAT_EQ(field.SampleHeight(110.0f, 220.0f), 9.0f);
    EXPECT_FLOAT_EQ(field.SampleHeight(500.0f, 500.0f), 9.0f) << "outside takes the nearest edge";

    // Cells are 5 m by 10 m, and each of the four gets at least one probe. Points near corners and
    // in cell centres make a sampler that splits cells along another diagonal than the collider
    // disagree.
    const float probes[][2] = {{101.0f, 201.0f}, {104.0f, 209.0f}, {104.5f, 201.0f}, {106.0f, 213.0f},
                               {109.0f, 219.0f}, {102.5f, 215.0f}, {107.5f, 205.0f}, {100.2f, 219.5f}};
    for (const auto& p : probes) {
        RaycastHit hit;
        ASSERT_TRUE(Physics().Raycast({p[0], 50.0f, p[1]}, Vector3::Down(), hit)) << p[0] << ", " << p[1];
        EXPECT_EQ(hit.collider, &field);
        // The ray starts at y = 50, so its distance gives the surface height by a second route,
        // checked against SampleHeight to 2 mm.
        EXPECT_NEAR(hit.distance, 50.0f - field.SampleHeight(p[0], p[1]), 2e-3f) << p[0] << ", " << p[1];
        EXPECT_GT(hit.normal.y, 0.0f);
    }
    // A heightfield has no inside: a ray from below still finds it.
    RaycastHit below;
    ASSERT_TRUE(Physics().Raycast({105.0f, -10.0f, 210.0f}, Vector3::Up(), below));
    // From y = -10 up to the surface at y = 8.
    EXPECT_NEAR(below.distance, 18.0f, 2e-3f);
}

TEST_F(RaycastTest, SampledHeightsFollowTheTerrainWhenItOrItsParentMoves) {
    GameObject& map = Object("Map", {});
    GameObject& terrain = Object("Terrain", {0.0f, 5.0f, 0.0f}, &map.GetTransform());
    HeightfieldCollider& field = terrain.AddComponent<HeightfieldCollider>();
    field.SetHeights(2, 2, 10.0f, 10.0f, {0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(field.SampleHeight(5.0f, 5.0f), 5.0f);
    terrain.GetTransform().SetPosition({0.0f, 7.0f, 0.0f});
    EXPECT_FLOAT_EQ(field.SampleHeight(5.0f, 5.0f), 7.0f);
    // The terrain keeps its local height of 7 under the map, so the sum is 7 - 1 = 6. The
    // terrain's own transform is not touched here, so a height stored from the last sample would
    // be stale.
    map.GetTransform().SetPosition({0.0f, -1.0f, 0.0f});
    EXPECT_FLOAT_EQ(field.SampleHeight(5.0f, 5.0f), 6.0f);
    map.GetTransform().SetPosition({0.0f, -2.0f, 0.0f});
    map.GetTransform().SetPosition({0.0f, -3.0f, 0.0f});
    EXPECT_FLOAT_EQ(field.SampleHeight(5.0f, 5.0f), 4.0f) << "two moves above without a sample between";
    // The centre offset adds to the position: 7 - 3 + 1.5 = 5.5.
    field.SetCenter({0.0f, 1.5f, 0.0f});
    EXPECT_FLOAT_EQ(field.SampleHeight(5.0f, 5.0f), 5.5f);
}

TEST_F(RaycastTest, MeshColliderIsHitOnItsTriangles) {
    MeshCollider& ramp = Object("Ramp", {0.0f, 1.0f, 0.0f}).AddComponent<MeshCollider>();
    // One quad in the object's frame, rising from y = 0 at z = 0 to y = 2 at z = 4.
    ramp.SetMesh({{-2.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {-2.0f, 2.0f, 4.0f}, {2.0f, 2.0f, 4.0f}},
                 {0, 2, 1, 1, 2, 3});
    RaycastHit hit;
    ASSERT_TRUE(Physics().Raycast({0.5f, 10.0f, 2.0f}, Vector3::Down(), hit));
    // At z = 2 the ramp is halfway up, at y = 1 in its own frame and 2 in the world.
    EXPECT_NEAR(hit.distance, 10.0f - 2.0f, 1e-3f);
    // A rise of 2 over a run of 4 gives an upward normal along (0, 2, -1), whose length is √5.
    EXPECT_NEAR(hit.normal.y, 2.0f / std::sqrt(5.0f), 1e-3f);
}

// Rays between steps see statics wherever code has just put them, however it moved them.
TEST_F(RaycastTest, StaticsMovedByCodeAreHitWhereTheyNowAre) {
    GameObject& holder = Object("Holder", {});
    BoxCollider& held = Box("Held", {5.0f, 0.0f, 0.0f}, Vector3::One(), &holder.GetTransform());
    GameObject& pair = Object("Pair", {0.0f, 0.0f, 8.0f});
    BoxCollider& first = pair.AddComponent<BoxCollider>();
    pair.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    Frames(2);
    ASSERT_EQ(HitName({}, Vector3::Right()), "Held");
    ASSERT_EQ(HitName({}, Vector3::Forward()), "Pair");

    // No frame runs between this move and the casts, so they have to see the child's new place
    // without a step.
    holder.GetTransform().SetPosition({0.0f, 0.0f, -20.0f});  // the parent takes it along
    EXPECT_EQ(HitName({}, Vector3::Right()), "");
    EXPECT_EQ(HitName({0.0f, 0.0f, -20.0f}, Vector3::Right()), "Held");
    held.GetTransform().SetLocalPosition({-5.0f, 0.0f, 0.0f});
    EXPECT_EQ(HitName({0.0f, 0.0f, -20.0f}, Vector3::Left()), "Held");

    // One of two colliders on an object goes; the one left still follows the object.
    first.SetEnabled(false);
    Frames(1);
    pair.GetTransform().SetPosition({0.0f, 0.0f, 12.0f});
    RaycastHit hit;
    ASSERT_TRUE(Physics().Raycast({}, Vector3::Forward(), hit));
    // The box left over is 0.5 m deep, so its face is at 12 - 0.25. The disabled one would have
    // been hit at 11.5.
    EXPECT_NEAR(hit.distance, 11.75f, 1e-4f);
}

}  // namespace
}  // namespace qd

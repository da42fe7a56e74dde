/*
 * Checks which body a collider belongs to, and where its shape sits, as objects and components are
 * added, moved, resized, switched off or destroyed. The tests build small scenes through the
 * fixture's helpers, run frames where a step matters, then mostly read the result back with
 * raycasts, because a ray shows where the physics world holds a shape, not just where the
 * transform says it is. Many rays follow a change with no frame in between, so the change must
 * have reached the world by the time of the query. The last test runs one small world twice and
 * compares the final poses.
 */
#include "ContactRecorder.h"
#include "PhysicsFixture.h"
#include "platform/physics/HeightfieldCollider.h"

namespace qd {
namespace {

using StructureTest = PhysicsFixture;

TEST_F(StructureTest, BodyRemovedAtRunTimeLeavesItsCollidersAsStaticOnesThatFollowTheirObject) {
    GameObject& crate = Object("Crate", {0.0f, 5.0f, 0.0f});
    Rigidbody& body = crate.AddComponent<Rigidbody>();
    BoxCollider& hull = crate.AddComponent<BoxCollider>();
    Box("Lid", {0.0f, 5.75f, 0.0f}, {1.0f, 0.5f, 1.0f}, &crate.GetTransform());
    Frames(5);
    ASSERT_LT(crate.GetTransform().GetPosition().y, 5.0f);
    GetSceneRef().Destroy(body);
    Frames(1);  // the body goes at the end of this frame
    // Read only after the frame that removes the body, since the crate may still move during it.
    // From here on the position must stay exactly equal.
    const Vector3 restingAt = crate.GetTransform().GetPosition();
    Frames(20);
    EXPECT_EQ(crate.GetTransform().GetPosition(), restingAt) << "no body, no fall";
    EXPECT_EQ(hull.GetAttachedRigidbody(), nullptr);

    RaycastHit hit;
    ASSERT_TRUE(Physics().Raycast({-5.0f, restingAt.y, 0.0f}, Vector3::Right(), hit));
    EXPECT_EQ(hit.collider, &hull);
    EXPECT_EQ(hit.rigidbody, nullptr);
    // The Lid's centre sits 0.75 above the crate's, so this ray goes through its mid-height.
    EXPECT_EQ(Physics().Raycast({0.0f, restingAt.y + 0.75f, -5.0f}, Vector3::Forward(), hit)
                  ? hit.collider->GetGameObject().GetName()
                  : "",
              "Lid");

    // Moved by code, both shapes go along (without a step in between).
    crate.GetTransform().SetPosition({20.0f, 0.0f, 0.0f});
    // The ray covers x from -5 to 5 while the crate is now at 20, so it could only hit a shape
    // left behind at the old place.
    EXPECT_FALSE(Physics().Raycast({-5.0f, restingAt.y, 0.0f}, Vector3::Right(), hit, 10.0f));
    ASSERT_TRUE(Physics().Raycast({20.0f, 10.0f, 0.0f}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider->GetGameObject().GetName(), "Lid");
    // The Lid's top is 0.75 + 0.25 = 1.0 above the crate, which is now at y 0, so a ray from y 10
    // travels 9.
    EXPECT_NEAR(hit.distance, 10.0f - 1.0f, 1e-4f);
    ASSERT_TRUE(Physics().Raycast({20.0f, -10.0f, 0.0f}, Vector3::Up(), hit));
    EXPECT_EQ(hit.collider, &hull);

    // Statics block bodies too.
    GameObject& ball = Sphere("Ball", {20.0f, 3.0f, 0.0f}).GetGameObject();
    ball.AddComponent<Rigidbody>();
    Frames(100);
    // The ball rests on the Lid: top at 1.0 plus a radius of 0.5 puts its centre at 1.5.
    EXPECT_NEAR(ball.GetTransform().GetPosition().y, 1.5f, 0.05f);
}

// After steps that moved a body, a collider that code then moves on the body, straight below its
// object or further down, is found where it now is.
TEST_F(StructureTest, ACollidersMoveOnItsFlyingBodyIsFoundAfterSteps) {
    GameObject& drone = Object("Drone", {});
    Rigidbody& body = FreeBody(drone);
    body.SetVelocity({2.0f, 0.0f, 0.0f});
    BoxCollider& arm = Box("Arm", {}, {0.2f, 0.2f, 0.2f}, &drone.GetTransform());
    GameObject& mount = Object("Mount", {}, &drone.GetTransform());
    BoxCollider& lamp = Box("Lamp", {}, {0.2f, 0.2f, 0.2f}, &mount.GetTransform());
    RaycastHit hit;
    // Only Mount is moved, and Lamp sits below it, so the change has to reach a collider two
    // levels under the body. Changing sides makes a shape left at z 3 miss the second ray.
    for (float z : {3.0f, -3.0f}) {
        Frames(5);
        mount.GetTransform().SetLocalPosition({0.0f, 0.0f, z});
        // The drone flies along x at 2 m/s, so the ray has to be aimed at where it is now.
        const float x = drone.GetTransform().GetPosition().x;
        ASSERT_TRUE(Physics().Raycast({x, 10.0f, z}, Vector3::Down(), hit)) << z;
        EXPECT_EQ(hit.collider, &lamp) << z;
    }
    // The second position is below the first on purpose: a shape left at y 3 would stop the ray at
    // 3.1 instead of 2.1. It would still be the arm, so only the check of the hit point tells the
    // two apart.
    for (float y : {3.0f, 2.0f}) {
        Frames(5);
        arm.GetTransform().SetLocalPosition({0.0f, y, 0.0f});
        const float x = drone.GetTransform().GetPosition().x;
        ASSERT_TRUE(Physics().Raycast({x, 10.0f, 0.0f}, Vector3::Down(), hit)) << y;
        EXPECT_EQ(hit.collider, &arm) << y;
        EXPECT_NEAR(hit.point.y, y + 0.1f, 0.01f) << y;
    }
}

TEST_F(StructureTest, CollidersSwitchedOffLeaveTheirBodyAndComeBackWhenSwitchedOn) {
    GameObject& drone = Object("Drone", {});
    FreeBody(drone);
    // The hull reaches just 0.2 from the centre, well clear of the rays at x 3 and x -3.
    drone.AddComponent<BoxCollider>().SetSize({0.4f, 0.2f, 0.4f});
    BoxCollider& boom = Box("Boom", {3.0f, 0.0f, 0.0f}, Vector3::One(), &drone.GetTransform());
    // True only if the first thing below (3, 5, 0) is the boom; the ray ends at y -5.
    auto hitsBoom = [&] {
        RaycastHit hit;
        return Physics().Raycast({3.0f, 5.0f, 0.0f}, Vector3::Down(), hit, 10.0f) && hit.collider == &boom;
    };
    EXPECT_TRUE(hitsBoom());
    boom.GetGameObject().SetActive(false);
    Frames(1);
    EXPECT_FALSE(hitsBoom());
    boom.GetGameObject().SetActive(true);
    // No frame runs after switching on, nor around the SetEnabled calls below, so those must show
    // in the very next query.
    EXPECT_TRUE(hitsBoom());
    boom.SetEnabled(false);
    EXPECT_FALSE(hitsBoom());
    boom.SetEnabled(true);
    // A child moved by code moves within its body.
    boom.GetTransform().SetLocalPosition({-3.0f, 0.0f, 0.0f});
    EXPECT_FALSE(hitsBoom());
    RaycastHit hit;
    ASSERT_TRUE(Physics().Raycast({-3.0f, 5.0f, 0.0f}, Vector3::Down(), hit, 10.0f));
    EXPECT_EQ(hit.collider, &boom);
}

TEST_F(StructureTest, ShapesFollowSizeAndScaleChanges) {
    BoxCollider& box = Box("Box", {});
    // Height of the box's top above y 0, or -1 when the ray misses, a value none of the checks
    // below expects.
    auto top = [&] {
        RaycastHit hit;
        return Physics().Raycast({0.0f, 10.0f, 0.0f}, Vector3::Down(), hit) ? 10.0f - hit.distance : -1.0f;
    };
    EXPECT_NEAR(top(), 0.5f, 1e-4f);
    box.SetSize({1.0f, 3.0f, 1.0f});
    EXPECT_NEAR(top(), 1.5f, 1e-4f);
    box.GetTransform().SetLocalScale({1.0f, 2.0f, 1.0f});
    // The half height of 1.5 is doubled by the scale.
    EXPECT_NEAR(top(), 3.0f, 1e-4f);
    box.SetCenter({0.0f, 1.0f, 0.0f});  // scaled with the object too
    // The centre offset of 1 and the half height of 1.5 are both doubled: 2 × (1 + 1.5) = 5.
    EXPECT_NEAR(top(), 5.0f, 1e-4f);
}

TEST_F(StructureTest, ColliderAddedUnderARunningBodyJoinsIt) {
    GameObject& drone = Object("Drone", {});
    Rigidbody& body = FreeBody(drone);
    drone.AddComponent<BoxCollider>();
    body.SetVelocity({1.0f, 0.0f, 0.0f});
    Frames(10);
    SphereCollider& bumper =
        Sphere("Bumper", drone.GetTransform().GetPosition() + Vector3{2.0f, 0.0f, 0.0f}, 0.5f, &drone.GetTransform());
    // The bumper must know its body at once, before a frame has run.
    EXPECT_EQ(bumper.GetAttachedRigidbody(), &body);
    Frames(10);
    // It was placed 2 m ahead of the moving drone, and ten frames later it must still be exactly
    // that far ahead.
    EXPECT_NEAR(bumper.GetTransform().GetPosition().x, body.GetPosition().x + 2.0f, 1e-4f);
    EXPECT_NEAR(body.GetVelocity().x, 1.0f, 1e-4f) << "rebuilding the shape keeps the motion";
}

TEST_F(StructureTest, StaticColliderParentedUnderABodyRidesWithItAndStaysWhenTakenOff) {
    GameObject& drone = Object("Drone", {});
    Rigidbody& body = FreeBody(drone);
    drone.AddComponent<BoxCollider>();
    BoxCollider& crate = Box("Crate", {0.0f, 0.0f, 3.0f});
    EXPECT_EQ(crate.GetAttachedRigidbody(), nullptr);
    crate.GetTransform().SetParent(&drone.GetTransform());
    body.SetVelocity({5.0f, 0.0f, 0.0f});
    Frames(10);
    EXPECT_EQ(crate.GetAttachedRigidbody(), &body);
    // Ten frames at 5 m/s carry the crate 1 m, which makes a frame 0.02 s.
    EXPECT_NEAR(crate.GetTransform().GetPosition().x, 1.0f, 1e-3f);
    RaycastHit hit;
    ASSERT_TRUE(Physics().Raycast({1.0f, 5.0f, 3.0f}, Vector3::Down(), hit, 10.0f));
    EXPECT_EQ(hit.rigidbody, &body);

    crate.GetTransform().SetParent(nullptr);
    Frames(10);
    EXPECT_EQ(crate.GetAttachedRigidbody(), nullptr);
    // The drone flies on, and a crate still attached would be near x 2 by now. Staying at 1 shows
    // that unparenting kept its world position and ended the ride.
    EXPECT_NEAR(crate.GetTransform().GetPosition().x, 1.0f, 1e-3f);
    ASSERT_TRUE(Physics().Raycast({1.0f, 5.0f, 3.0f}, Vector3::Down(), hit, 10.0f));
    EXPECT_EQ(hit.collider, &crate);
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(StructureTest, DestroyingABodyObjectTakesAllItsShapesOutOfTheWorld) {
    GameObject& drone = Object("Drone", {});
    drone.AddComponent<Rigidbody>();
    drone.AddComponent<BoxCollider>();
    Sphere("Guard", {0.0f, 0.0f, 1.0f}, 0.3f, &drone.GetTransform()).SetIsTrigger(true);
    Box("Arm", {1.0f, 0.0f, 0.0f}, Vector3::One(), &drone.GetTransform());
    Frames(2);
    // At z 0 the ray crosses the drone's own box and the Arm. This drone falls, but two frames
    // move it only about a centimetre, so the ray still meets both.
    ASSERT_TRUE(Physics().Raycast({-5.0f, -0.02f, 0.0f}, Vector3::Right(), 20.0f, PhysicsWorld::kAllLayers));
    GetSceneRef().Destroy(drone);
    Frames(1);
    EXPECT_EQ(GetSceneRef().Find("Arm"), nullptr);
    EXPECT_FALSE(Physics().Raycast({-5.0f, -0.02f, 0.0f}, Vector3::Right(), 20.0f, PhysicsWorld::kAllLayers));
    // Stepping must go on working once the shapes are gone.
    Frames(2);
}

// Runs the same little world and reports where everything ended up.
std::vector<float> RunWorld() {
    // A new App for each call, so nothing carries over from one run to the next.
    App app;
    app.RegisterScene("t", [](Scene&) {});
    app.LoadScene("t");
    Scene& s = *app.GetActiveScene();
    GameObject& terrain = s.CreateObject("Terrain");
    terrain.GetTransform().SetPosition({-10.0f, 0.0f, -10.0f});
    std::vector<float> heights(16 * 16);
    // Uneven but repeatable ground without a random source: 7919 leaves 2 when divided by 13, so
    // the samples run 0, 0.2, 0.4 and so on, wrapping within 0 to 1.2.
    for (std::size_t i = 0; i < heights.size(); ++i) heights[i] = float((i * 7919) % 13) * 0.1f;
    terrain.AddComponent<HeightfieldCollider>().SetHeights(16, 16, 20.0f, 20.0f, heights);
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 6; ++i) {
        GameObject& o = s.CreateObject("Body" + std::to_string(i));
        o.GetTransform().SetPositionAndRotation({float(i) - 3.0f, 3.0f + float(i), 0.5f * float(i)},
                                                Quaternion::Euler(10.0f * float(i), 20.0f, 5.0f));
        if (i % 2) {
            o.AddComponent<BoxCollider>().SetSize({0.5f, 0.3f, 0.8f});
        } else {
            o.AddComponent<SphereCollider>().SetRadius(0.4f);
        }
        Rigidbody& body = o.AddComponent<Rigidbody>();
        body.SetDrag(0.3f);
        bodies.push_back(&body);
    }
    std::vector<float> out;
    for (int frame = 0; frame < 150; ++frame) {
        // Pushing 0.1 off the centre also turns the body, so rotation from applied forces is part
        // of the comparison.
        bodies[1]->AddForceAtPosition({0.0f, 3.0f, 1.0f}, bodies[1]->GetPosition() + Vector3{0.1f, 0.0f, 0.0f});
        app.RunFrame(0.02f);
    }
    for (Rigidbody* b : bodies) {
        const Vector3 p = b->GetPosition();
        const Quaternion q = b->GetRotation();
        // Seven floats per body, with y second. The determinism test steps through the result by 7
        // and reads index + 1, so both must change together.
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
}

TEST(PhysicsDeterminismTest, SameInputsGiveTheSameWorldBitForBit) {
    const std::vector<float> first = RunWorld();
    const std::vector<float> second = RunWorld();
    // Compares the floats exactly, with no tolerance: a difference in the last digit fails.
    EXPECT_EQ(first, second);
    // And the bodies did come to rest on the terrain rather than fall through it.
    for (std::size_t i = 0; i < first.size(); i += 7) EXPECT_GT(first[i + 1], -0.5f) << i / 7;
}

}  // namespace
}  // namespace qd

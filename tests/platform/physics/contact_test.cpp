/*
 * Builds small scenes of triggers, solids and bodies, runs frames and checks who hears of a
 * contact, how often and with what data. Recorders on the objects log the names they are given, so
 * comparing whole lists also catches an extra notice or a wrong order. The layer tests judge by
 * where bodies end up instead: below the floor or resting on it. Recorders have to be attached
 * before the frames run, because they hold only what reaches them afterwards.
 */
#include <cmath>

#include "ContactRecorder.h"
#include "PhysicsFixture.h"

namespace qd {
namespace {

using Names = std::vector<std::string>;

class ContactTest : public PhysicsFixture {
protected:
    // A static trigger gate two metres wide at the origin.
    ContactRecorder& Gate(const std::string& name = "Gate", Vector3 position = {}) {
        // With no body on the object, the gate stays put and the things flying through it must
        // bring the body.
        BoxCollider& gate = Box(name, position, {2.0f, 2.0f, 2.0f});
        gate.SetIsTrigger(true);
        return gate.GetGameObject().AddComponent<ContactRecorder>();
    }
};

TEST_F(ContactTest, TriggerEnterIsReportedOncePerPassToBothSidesAndAgainAfterLeaving) {
    ContactRecorder& gate = Gate();
    // The ball's shape sits on a child of its body, so the body object hears it too.
    GameObject& ball = Object("Ball", {-3.0f, 0.0f, 0.0f});
    Rigidbody& body = FreeBody(ball);
    ContactRecorder& ballHeard = ball.AddComponent<ContactRecorder>();
    // The sphere has the same world position as its parent, so it sits at the ball's centre and
    // moves with it.
    ContactRecorder& shapeHeard = Sphere("BallShape", {-3.0f, 0.0f, 0.0f}, 0.25f, &ball.GetTransform())
                                      .GetGameObject()
                                      .AddComponent<ContactRecorder>();
    // 60 frames at 10 m/s cover 12 m, from x = -3 to about 9, well past the gate's far face at x =
    // 1.
    body.SetVelocity({10.0f, 0.0f, 0.0f});
    Frames(60);  // through the gate and out beyond it
    ASSERT_GT(body.GetPosition().x, 2.0f);
    // The gate is told of the collider that touched it, so it names the child and not the object
    // with the body.
    EXPECT_EQ(gate.triggers, Names{"BallShape"});
    EXPECT_EQ(shapeHeard.triggers, Names{"Gate"});
    EXPECT_EQ(ballHeard.triggers, Names{"Gate"});
    EXPECT_TRUE(gate.collisions.empty());

    // The same 12 m back, which crosses the whole gate a second time and must give exactly one
    // more entry.
    body.SetVelocity({-10.0f, 0.0f, 0.0f});
    Frames(60);
    EXPECT_EQ(gate.triggers, (Names{"BallShape", "BallShape"}));
    EXPECT_EQ(ballHeard.triggers, (Names{"Gate", "Gate"}));
}

TEST_F(ContactTest, StayingInsideATriggerReportsNothingMore) {
    ContactRecorder& gate = Gate();
    GameObject& ball = Sphere("Ball", {0.5f, 0.0f, 0.0f}, 0.25f).GetGameObject();
    // Two seconds at 0.1 m/s move the ball only 0.2 m along z, so it keeps moving yet never
    // reaches the gate's side at z = 1.
    FreeBody(ball).SetVelocity({0.0f, 0.0f, 0.1f});
    Frames(100);
    EXPECT_EQ(gate.triggers, Names{"Ball"});
}

TEST_F(ContactTest, ChildTriggerOfABodyReportsToItsOwnObjectAndTheBodyObjectButNeverItsBody) {
    // The four guards of a drone are triggers on children of the body; one will clip a post.
    GameObject& drone = Box("Drone", {}, {0.4f, 0.1f, 0.4f}).GetGameObject();
    Rigidbody& body = FreeBody(drone, 0.6f);
    ContactRecorder& droneHeard = drone.AddComponent<ContactRecorder>();
    ContactRecorder* guardHeard[2] = {};
    for (int i = 0; i < 2; ++i) {
        // Guard0 rides at z = 0.6 in line with the post, Guard1 at z = -0.6 in line with the ring.
        // The hull reaches only to z = ±0.2, so it passes between both without touching.
        SphereCollider& guard =
            Sphere("Guard" + std::to_string(i), {0.0f, 0.0f, i == 0 ? 0.6f : -0.6f}, 0.15f, &drone.GetTransform());
        guard.SetIsTrigger(true);
        guardHeard[i] = &guard.GetGameObject().AddComponent<ContactRecorder>();
    }
    ContactRecorder& postHeard =
        Box("Post", {2.0f, 0.0f, 0.6f}, {0.2f, 3.0f, 0.2f}).GetGameObject().AddComponent<ContactRecorder>();
    // Trigger meets trigger: the other guard flies through a ring.
    BoxCollider& ring = Box("Ring", {1.0f, 0.0f, -0.6f}, {0.2f, 0.5f, 0.5f});
    ring.SetIsTrigger(true);
    ContactRecorder& ringHeard = ring.GetGameObject().AddComponent<ContactRecorder>();
    // 60 frames at 2 m/s take the drone 2.4 m. Guard1 meets the ring when the drone is near x =
    // 0.75 and Guard0 the post near x = 1.75, which fixes the order expected in the drone's list.
    body.SetVelocity({2.0f, 0.0f, 0.0f});
    Frames(60);
    ASSERT_GT(body.GetPosition().x, 2.3f) << "a trigger does not stop its body";

    EXPECT_EQ(guardHeard[0]->triggers, Names{"Post"});
    EXPECT_EQ(guardHeard[1]->triggers, Names{"Ring"});
    EXPECT_EQ(droneHeard.triggers, (Names{"Ring", "Post"}));
    EXPECT_EQ(postHeard.triggers, Names{"Guard0"});
    EXPECT_EQ(ringHeard.triggers, Names{"Guard1"});
    EXPECT_TRUE(droneHeard.collisions.empty());
    EXPECT_TRUE(postHeard.collisions.empty());
    // The guards ride along with the body.
    EXPECT_NEAR(guardHeard[0]->GetTransform().GetPosition().x, body.GetPosition().x, 1e-4f);
}

TEST_F(ContactTest, CollisionStartCarriesTheImpactSpeedToBothSidesOnce) {
    BoxCollider& ground = Box("Ground", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
    ContactRecorder& groundHeard = ground.GetGameObject().AddComponent<ContactRecorder>();
    const float dropHeight = 2.0f;
    // The default radius is 0.5, so the extra half metre puts the lowest point of the ball exactly
    // dropHeight above the ground's top at y = 0.
    GameObject& ball = Sphere("Ball", {0.0f, dropHeight + 0.5f, 0.0f}).GetGameObject();
    ball.AddComponent<Rigidbody>();
    ContactRecorder& ballHeard = ball.AddComponent<ContactRecorder>();
    Frames(100);  // lands after about 0.64 s, then lies still

    // These stop the test on failure, because the first entry of each list is read below.
    ASSERT_EQ(ballHeard.collisionNames, Names{"Ground"});
    ASSERT_EQ(groundHeard.collisionNames, Names{"Ball"});
    // Free fall over 2 m ends at about 6.26 m/s. One step of gravity adds about 0.2 m/s, so the
    // tolerance of 0.3 leaves room for the step in which contact is found.
    const float impact = std::sqrt(2.0f * 9.81f * dropHeight);
    const Collision& hit = ballHeard.collisions[0];
    EXPECT_NEAR(hit.relativeVelocity.y, -impact, 0.3f);
    EXPECT_NEAR(hit.relativeVelocity.x, 0.0f, 1e-4f);
    EXPECT_EQ(hit.collider, &ground);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0.0f, 0.05f);
    // The ground gets the same contact seen from its side: velocity and normal change sign, and
    // the collider is the ball's. In both cases the normal points towards the object that hears
    // it.
    const Collision& felt = groundHeard.collisions[0];
    EXPECT_NEAR(felt.relativeVelocity.y, impact, 0.3f);
    EXPECT_NEAR(felt.normal.y, -1.0f, 1e-3f);
    EXPECT_EQ(felt.collider, ball.GetComponent<SphereCollider>());
    EXPECT_TRUE(ballHeard.triggers.empty());
}

TEST_F(ContactTest, LayerMatrixLetsAnIgnoredPairPassThroughEachOther) {
    EXPECT_FALSE(Physics().GetIgnoreLayerCollision(8, 9));
    Physics().IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics().GetIgnoreLayerCollision(8, 9));
    // The pair has no order: ignoring (8, 9) must also read back as (9, 8), while each layer still
    // collides with itself.
    EXPECT_TRUE(Physics().GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics().GetIgnoreLayerCollision(8, 8));

    BoxCollider& floor = Box("Floor", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
    floor.GetGameObject().SetLayer(9);
    struct Case {
        int layer;
        bool fallsThrough;
    };
    // The floor is on layer 9, so only the ball on layer 8 forms the ignored pair. The second case
    // shows that 9 against 9 still collides.
    const Case cases[] = {{8, true}, {9, false}, {0, false}};
    std::vector<Rigidbody*> bodies;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The balls start 3 m apart at x = -3, 0 and 3, all over the floor and clear of each
        // other, with 0.1 m to fall before they would touch it.
        GameObject& ball = Sphere("Ball" + std::to_string(i), {-3.0f + 3.0f * float(i), 0.6f, 0.0f}).GetGameObject();
        ball.SetLayer(cases[i].layer);
        bodies.push_back(&ball.AddComponent<Rigidbody>());
    }
    Frames(50);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(bodies[i]->GetPosition().y < -1.0f, cases[i].fallsThrough) << "layer " << cases[i].layer;
    }

    // Changing a layer at run time takes effect at the next step.
    bodies[2]->GetGameObject().SetLayer(8);
    // This ball has been lying on the floor for most of a second. It has to start falling although
    // nothing but its layer changed.
    Frames(50);
    EXPECT_LT(bodies[2]->GetPosition().y, -1.0f);
    // And lifting the ignore brings the pair back.
    Physics().IgnoreLayerCollision(8, 9, false);
    bodies[0]->GetTransform().SetPosition({-3.0f, 0.6f, 0.0f});
    // The ball has been falling for two seconds, and moving it through its transform keeps its
    // velocity, so it must be stopped or it would hit the floor at nearly 20 m/s.
    bodies[0]->SetVelocity({});
    Frames(50);
    EXPECT_NEAR(bodies[0]->GetPosition().y, 0.5f, 0.05f);
}

TEST_F(ContactTest, AStaticMovedToAnIgnoredLayerLetsWhatRestsOnItFall) {
    Physics().IgnoreLayerCollision(8, 9);
    GameObject& floor = Box("Floor", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f}).GetGameObject();
    GameObject& ball = Sphere("Ball", {0.0f, 0.6f, 0.0f}).GetGameObject();
    ball.SetLayer(8);
    Rigidbody& body = ball.AddComponent<Rigidbody>();
    Frames(50);
    ASSERT_NEAR(body.GetPosition().y, 0.5f, 0.05f);
    // Here the static side changes layer while the resting body is left alone, so the contact
    // already holding the ball up has to be dropped.
    floor.SetLayer(9);
    Frames(50);
    EXPECT_LT(body.GetPosition().y, -1.0f);
}

TEST_F(ContactTest, HandlersThatSwitchAnotherSideOffStopItsPendingNotifications) {
    ContactRecorder& gate = Gate();
    // Both balls lie inside the gate from the start with half a metre between them, so both enters
    // fall due in the same step.
    GameObject& first = Sphere("First", {0.0f, 0.5f, 0.0f}, 0.25f).GetGameObject();
    GameObject& second = Sphere("Second", {0.0f, -0.5f, 0.0f}, 0.25f).GetGameObject();
    FreeBody(first);
    FreeBody(second);
    ContactRecorder& secondHeard = second.AddComponent<ContactRecorder>();
    gate.onTrigger = [&](Collider& other) {
        // The gate hears of First while Second's enter is still waiting. Once Second is inactive,
        // neither the gate nor Second may be told of that pair.
        if (&other.GetGameObject() == &first) second.SetActive(false);
    };
    Frames(1);
    EXPECT_EQ(gate.triggers, Names{"First"});
    EXPECT_TRUE(secondHeard.triggers.empty());
}

TEST_F(ContactTest, StaticCollidersNeverReportToEachOther) {
    ContactRecorder& gate = Gate();
    // The rock spans x = 0 to 1 and lies inside the gate, but neither object has a body, so the
    // overlap must stay silent.
    ContactRecorder& rock = Box("Rock", {0.5f, 0.0f, 0.0f}).GetGameObject().AddComponent<ContactRecorder>();
    Frames(5);
    EXPECT_TRUE(gate.triggers.empty());
    EXPECT_TRUE(rock.triggers.empty());
    EXPECT_TRUE(rock.collisions.empty());
}

}  // namespace
}  // namespace qd

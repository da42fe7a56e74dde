/*
 * Checks how bodies move: drag, gravity, forces and torques, mass limits, poses set from code,
 * kinematic bodies, centre of mass and fast impacts. A typical test sets up one body, runs a known
 * number of 0.02 s frames and compares the velocity or position with a figure worked out by hand.
 * Most bodies come from FreeBody, without gravity or angular drag, so that only the effect being
 * tested shows. The parameterized suites run one test body over a table of cases, each in a fresh
 * scene.
 */
#include <cmath>

#include "ContactRecorder.h"
#include "PhysicsFixture.h"
#include "platform/math/Quaternion.h"

namespace qd {
namespace {

using RigidbodyTest = PhysicsFixture;

struct DragCase {
    const char* name;
    float drag;
    float angularDrag;
    float expectedSpeed;  // from 10 m/s
    float expectedSpin;   // from 5 rad/s
};

class DragLawTest : public PhysicsFixture, public testing::WithParamInterface<DragCase> {};

// The factor for one step is 1 - drag × 0.02, held at zero from below. A drag of 10 gives 0.8, so
// 10 m/s becomes 8. A drag of 60 would give -0.2 and 500 would give -9, and both must stop the
// body instead of turning it round.
TEST_P(DragLawTest, OneStepScalesVelocitiesByTheDragFactor) {
    const DragCase& c = GetParam();
    Rigidbody& body = FreeBody(Sphere("Ball", {}).GetGameObject());
    body.SetDrag(c.drag);
    body.SetAngularDrag(c.angularDrag);
    body.SetVelocity({10.0f, 0.0f, 0.0f});
    body.SetAngularVelocity({0.0f, 5.0f, 0.0f});
    Frames(1);
    EXPECT_FLOAT_EQ(body.GetVelocity().x, c.expectedSpeed);
    EXPECT_NEAR(body.GetAngularVelocity().y, c.expectedSpin, 1e-5f);
    // The figures hold for a single application of the factor, so the frame must have run exactly
    // one step.
    EXPECT_EQ(Physics().StepCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Figures, DragLawTest,
                         testing::Values(DragCase{"NoDrag", 0.0f, 0.0f, 10.0f, 5.0f},
                                         DragCase{"Drone", 0.3f, 20.0f, 10.0f * (1.0f - 0.3f * 0.02f),
                                                  5.0f * (1.0f - 0.4f)},
                                         DragCase{"Water", 10.0f, 2.0f, 10.0f * (1.0f - 0.2f), 5.0f * (1.0f - 0.04f)},
                                         DragCase{"StopsDead", 60.0f, 60.0f, 0.0f, 0.0f},
                                         DragCase{"NeverReverses", 500.0f, 500.0f, 0.0f, 0.0f}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(RigidbodyTest, BodyReleasedInGravityFallsAsIntegratedOverOneSecond) {
    Rigidbody& body = Sphere("Ball", {3.0f, 0.0f, -2.0f}).GetGameObject().AddComponent<Rigidbody>();
    body.SetAngularDrag(0.0f);
    // Updating the velocity first gives a fall of 9.81 × 0.02² × (1 + 2 + … + 50), about 5.0 m,
    // which lies within the tolerance used for the position below.
    Frames(50);
    EXPECT_NEAR(body.GetVelocity().y, -9.81f, 1e-3f);
    // Exact free fall gives 4.905 m; stepping with the velocity first gives a little more.
    EXPECT_NEAR(body.GetPosition().y, -4.905f, 0.15f);
    EXPECT_FLOAT_EQ(body.GetPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(body.GetPosition().z, -2.0f);
    // Compared exactly: after a frame the transform must hold the body's own position, with no
    // rounding in between.
    EXPECT_EQ(body.GetTransform().GetPosition().y, body.GetPosition().y);
}

TEST_F(RigidbodyTest, GravityFollowsTheWorldAndTheBodysSwitch) {
    Rigidbody& falling = Sphere("Falling", {}).GetGameObject().AddComponent<Rigidbody>();
    Rigidbody& floating = Sphere("Floating", {10.0f, 0.0f, 0.0f}).GetGameObject().AddComponent<Rigidbody>();
    floating.SetUseGravity(false);
    // Set after both bodies exist, so they have to pick up the new gravity. Over one step 5 m/s²
    // adds 0.1 m/s along z.
    Physics().SetGravity({0.0f, 0.0f, 5.0f});
    EXPECT_EQ(Physics().GetGravity(), (Vector3{0.0f, 0.0f, 5.0f}));
    Frames(1);
    EXPECT_NEAR(falling.GetVelocity().z, 0.1f, 1e-6f);
    EXPECT_EQ(floating.GetVelocity(), Vector3{});
}

// Pushes along its own forward axis during every fixed update.
class Thruster : public Component {
public:
    // Must be set before the first frame, because FixedUpdate uses it without a check. The body is
    // not owned here.
    Rigidbody* body = nullptr;
    Vector3 localForce;
    void FixedUpdate() override { body->AddRelativeForce(localForce); }
};

TEST_F(RigidbodyTest, RelativeForcePushesAlongTheBodysOwnAxis) {
    GameObject& drone = Box("Drone", {}).GetGameObject();
    drone.GetTransform().SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));  // nose to +x
    Rigidbody& body = FreeBody(drone, 2.0f);
    Thruster& thruster = drone.AddComponent<Thruster>();
    thruster.body = &body;
    // Along the drone's own z, which the turn above points to world +x, so the speed has to show
    // up on x and nowhere else.
    thruster.localForce = {0.0f, 0.0f, 10.0f};
    Frames(1);
    // 10 N on 2 kg for 0.02 s.
    EXPECT_NEAR(body.GetVelocity().x, 0.1f, 1e-5f);
    EXPECT_NEAR(body.GetVelocity().y, 0.0f, 1e-5f);
    EXPECT_NEAR(body.GetVelocity().z, 0.0f, 1e-5f);
    thruster.SetEnabled(false);
    // A force that stayed on would add 0.1 m/s in each of these frames and reach 0.4.
    Frames(3);
    EXPECT_NEAR(body.GetVelocity().x, 0.1f, 1e-5f) << "a force lasts one step";
}

struct ModeCase {
    ForceMode mode;
    float expectedSpeed;  // after one step, 4 units of push on a 2 kg body
};

class ForceModeTest : public PhysicsFixture, public testing::WithParamInterface<ModeCase> {};

TEST_P(ForceModeTest, ModesScaleByMassAndStepAsDocumented) {
    Rigidbody& body = FreeBody(Sphere("Ball", {}).GetGameObject(), 2.0f);
    body.AddForce({4.0f, 0.0f, 0.0f}, GetParam().mode);
    Frames(1);
    EXPECT_NEAR(body.GetVelocity().x, GetParam().expectedSpeed, 1e-5f);
}

// Force divides by the mass and multiplies by the step: 4 / 2 × 0.02 = 0.04 m/s. Acceleration
// leaves out the mass, Impulse leaves out the step, and VelocityChange leaves out both.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         testing::Values(ModeCase{ForceMode::Force, 4.0f / 2.0f * 0.02f},
                                         ModeCase{ForceMode::Acceleration, 4.0f * 0.02f},
                                         ModeCase{ForceMode::Impulse, 4.0f / 2.0f},
                                         ModeCase{ForceMode::VelocityChange, 4.0f}));

TEST_F(RigidbodyTest, ForceAtAnOffCentrePointAlsoSpinsTheBody) {
    Rigidbody& body = FreeBody(Box("Crate", {}).GetGameObject(), 1.0f);
    // 1 N along x at the top face: torque (0, 0.5, 0) × (1, 0, 0) = (0, 0, -0.5) on a unit cube
    // whose inertia is 1/6 kg·m².
    body.AddForceAtPosition({1.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f});
    Frames(1);
    EXPECT_NEAR(body.GetVelocity().x, 0.02f, 1e-6f);
    EXPECT_NEAR(body.GetAngularVelocity().x, 0.0f, 1e-6f);
    EXPECT_NEAR(body.GetAngularVelocity().y, 0.0f, 1e-6f);
    // Angular acceleration is torque over inertia, -0.5 × 6 = -3 rad/s², and one step of it gives
    // -0.06 rad/s.
    EXPECT_NEAR(body.GetAngularVelocity().z, -0.5f * 6.0f * 0.02f, 1e-5f);

    Rigidbody& centred = FreeBody(Box("Centred", {5.0f, 0.0f, 0.0f}).GetGameObject(), 1.0f);
    // The line of this force runs through the centre of mass, so it has no lever arm and the spin
    // must stay exactly zero.
    centred.AddForceAtPosition({1.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_EQ(centred.GetAngularVelocity(), Vector3{});
}

TEST_F(RigidbodyTest, TorqueTurnsAboutWorldAndOwnAxes) {
    GameObject& object = Sphere("Ball", {}).GetGameObject();
    object.GetTransform().SetRotation(Quaternion::Euler(0.0f, 0.0f, 90.0f));  // own x points up
    Rigidbody& body = FreeBody(object, 1.0f);
    // VelocityChange adds the value directly to the spin, whatever the inertia. Since the ball's
    // own x points up, one unit about it appears as spin about world y.
    body.AddRelativeTorque({1.0f, 0.0f, 0.0f}, ForceMode::VelocityChange);
    Frames(1);
    EXPECT_NEAR(body.GetAngularVelocity().y, 1.0f, 1e-4f);
    EXPECT_NEAR(body.GetAngularVelocity().x, 0.0f, 1e-4f);
    // This one is given in world axes, so the ball's turned pose must not redirect it.
    body.AddTorque({0.0f, 0.0f, 2.0f}, ForceMode::VelocityChange);
    Frames(1);
    EXPECT_NEAR(body.GetAngularVelocity().z, 2.0f, 1e-3f);
}

TEST_F(RigidbodyTest, MassBelowTheMinimumIsRaisedAndTheBodyStillMoves) {
    Rigidbody& body = Sphere("Speck", {}).GetGameObject().AddComponent<Rigidbody>();
    // NaN is in the list because every ordered comparison with it is false, so a plain test for
    // being below the minimum would let it through.
    for (float mass : {0.0f, -3.0f, 1e-9f, std::nanf("")}) {
        body.SetMass(mass);
        EXPECT_EQ(body.GetMass(), PhysicsWorld::kMinimumMass) << mass;
    }
    // Bullet takes a mass of zero to mean an immovable body. The raised mass keeps this one
    // falling at the normal rate.
    body.SetMass(0.0f);
    Frames(1);
    EXPECT_NEAR(body.GetVelocity().y, -9.81f * 0.02f, 1e-5f);
    EXPECT_TRUE(std::isfinite(body.GetPosition().y));
    body.SetMass(0.6f);
    EXPECT_FLOAT_EQ(body.GetMass(), 0.6f);
}

TEST_F(RigidbodyTest, SettingTheRotationFromCodeKeepsTheVelocities) {
    Rigidbody& body = FreeBody(Box("Drone", {}).GetGameObject());
    body.SetVelocity({3.0f, 0.0f, 1.0f});
    body.SetAngularVelocity({0.0f, 0.5f, 0.0f});
    Frames(1);

    const Quaternion turned = Quaternion::Euler(0.0f, 45.0f, 0.0f);
    // This sets the pose without a frame, and the velocities must come through unchanged, hence
    // the exact comparison below.
    body.SetRotation(turned);
    EXPECT_LT(Quaternion::Angle(body.GetRotation(), turned), 1e-3f);
    EXPECT_EQ(body.GetVelocity(), (Vector3{3.0f, 0.0f, 1.0f}));

    // Through the transform, the way game code respawns a drone.
    body.GetTransform().SetPositionAndRotation({0.0f, 10.0f, 0.0f}, Quaternion::Euler(30.0f, 0.0f, 0.0f));
    Frames(1);
    EXPECT_NEAR(body.GetVelocity().x, 3.0f, 1e-5f);
    EXPECT_NEAR(body.GetVelocity().z, 1.0f, 1e-5f);
    EXPECT_NEAR(body.GetAngularVelocity().y, 0.5f, 1e-4f);
    // The body goes on from the new position at its old speed: 3 m/s for one step is 0.06 m.
    EXPECT_NEAR(body.GetPosition().x, 3.0f * 0.02f, 1e-4f);
    EXPECT_NEAR(body.GetPosition().y, 10.0f, 1e-4f);
    // One step of spin on top of the pose code set.
    const Quaternion expected =
        Quaternion::AngleAxis(0.5f * 0.02f * 57.29578f, Vector3::Up()) * Quaternion::Euler(30.0f, 0.0f, 0.0f);
    EXPECT_LT(Quaternion::Angle(body.GetRotation(), expected), 0.01f);
}

TEST_F(RigidbodyTest, KinematicBodyIgnoresForcesAndGravityButGoesWhereCodePutsIt) {
    Rigidbody& body = Box("Platform", {}).GetGameObject().AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    // Applied while kinematic, so it must have no effect on the position over the next five
    // frames.
    body.AddForce({100.0f, 0.0f, 0.0f});
    Frames(5);
    EXPECT_EQ(body.GetPosition(), Vector3{});
    body.GetTransform().SetPosition({0.0f, 2.0f, 0.0f});
    Frames(1);
    EXPECT_EQ(body.GetPosition(), (Vector3{0.0f, 2.0f, 0.0f}));

    // Switching back must bring gravity to bear again from the very next step.
    body.SetIsKinematic(false);
    Frames(1);
    EXPECT_LT(body.GetVelocity().y, 0.0f);
}

TEST_F(RigidbodyTest, CentreOfMassComesFromTheShapesUntilSet) {
    GameObject& root = Object("Body", {1.0f, 2.0f, 3.0f});
    Rigidbody& body = root.AddComponent<Rigidbody>();
    // The shapes arrive after the body, so the centre of mass has to be worked out again as
    // colliders are added.
    Box("Left", {0.0f, 2.0f, 3.0f}, Vector3::One(), &root.GetTransform());
    Box("Right", {4.0f, 2.0f, 3.0f}, {2.0f, 1.0f, 1.0f}, &root.GetTransform());
    // Volumes 1 and 2 at local x = -1 and +3.
    const float expectedX = (-1.0f * 1.0f + 3.0f * 2.0f) / 3.0f;
    EXPECT_NEAR(body.GetCenterOfMass().x, expectedX, 1e-5f);
    EXPECT_NEAR(body.GetWorldCenterOfMass().x, 1.0f + expectedX, 1e-5f);

    body.SetCenterOfMass({0.0f, -0.5f, 0.0f});
    EXPECT_EQ(body.GetCenterOfMass(), (Vector3{0.0f, -0.5f, 0.0f}));
    EXPECT_NEAR(body.GetWorldCenterOfMass().y, 1.5f, 1e-5f);
    // The object itself does not jump when its centre of mass moves.
    Frames(1);
    // Only x is checked, because this body is under gravity and drops during the frame.
    EXPECT_NEAR(body.GetPosition().x, 1.0f, 1e-4f);
    // Drops the value set by hand, and the centre goes back to the one derived from the two boxes.
    body.ResetCenterOfMass();
    EXPECT_NEAR(body.GetCenterOfMass().x, expectedX, 1e-5f);
}

TEST_F(RigidbodyTest, FastSmallBodyDoesNotTunnelThroughAThinWall) {
    Box("Wall", {10.0f, 0.0f, 0.0f}, {0.3f, 5.0f, 5.0f}).GetGameObject().AddComponent<ContactRecorder>();
    GameObject& drone = Box("Drone", {}, {0.3f, 0.1f, 0.3f}).GetGameObject();
    Rigidbody& body = FreeBody(drone, 0.6f);
    ContactRecorder& heard = drone.AddComponent<ContactRecorder>();
    // At 40 m/s the drone moves 0.8 m in a step. Wall and drone together are only 0.6 m deep along
    // x, so checking positions at the ends of steps alone could miss the wall altogether.
    body.SetVelocity({40.0f, 0.0f, 0.0f});
    Frames(25);  // 20 m of flight if nothing stopped it
    EXPECT_LT(body.GetPosition().x, 10.0f);
    ASSERT_EQ(heard.collisionNames, std::vector<std::string>{"Wall"});
    // The recorded velocity has to be the one from before the impact; after the solver has stopped
    // the drone, it would be far lower.
    EXPECT_GT(heard.collisions[0].relativeVelocity.x, 30.0f) << "the speed it hit the wall with";
}

}  // namespace
}  // namespace qd

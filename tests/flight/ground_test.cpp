#include <gtest/gtest.h>

#include <cmath>

#include "controls/ScriptedFingers.h"
#include "flight/CameraScript.h"
#include "flight/GroundClearance.h"
#include "platform/math/Numeric.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/render/Camera.h"
#include "profile/PrefKeys.h"
#include "settings/SettingsController.h"
#include "support/GameFixture.h"

using namespace qd;
using qd::testing::GameFixture;
namespace K = qd::PrefKeys;

namespace {

// A drone on the ground: on its pad, landing nose first, lying on its back; and the cameras
// that look out of it or after it.
class Ground : public GameFixture {
protected:
    void SetUp() override {
        Start();
        Frames(1);
        // Centred throttle resting at the bottom: a stick let go means no thrust.
        game().Settings->DefaultValues();
        game().ReturnToDrones();
        Frames(1);
    }
    const HeightfieldCollider& terrain() { return *scene().FindComponent<HeightfieldCollider>(); }
    float Tilt() { return Vector3::Angle(drone().GetTransform().GetUp(), Vector3::Up()); }
    float AboveTerrain(Vector3 p) { return p.y - terrain().SampleHeight(p.x, p.z); }
    void Fly(Vector4 sticks, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            fingers.Hold(scene(), sticks);
            app.RunFrame(kFrame);
        }
    }
    Camera& OnBoard(const char* name) {
        return *drone().GetTransform().Find("FixRotation")->Find(name)->GetGameObject().GetComponent<Camera>();
    }

    ScriptedFingers fingers;
};

}  // namespace

TEST_F(Ground, ADroneRespawnedWithTheSticksHeldStaysOnItsPad) {
    const Vector4 held[] = {{1, 0, -1, 0}, {0, -1, -1, 0}, {0, 0, -1, 1}, {-0.7f, 0.7f, -1, -0.7f}};
    for (const Vector4& sticks : held) {
        fingers.Hold(scene(), sticks);
        game().ReturnToDrones();
        const Vector3 spawn = drone().GetTransform().GetPosition();
        const float heading = drone().GetTransform().GetEulerAngles().y;
        Fly(sticks, 3.0f);
        const Vector3 at = drone().GetTransform().GetPosition();
        EXPECT_LT((Vector3{at.x - spawn.x, 0, at.z - spawn.z}).Magnitude(), 0.02f)
            << sticks.x << " " << sticks.y << " " << sticks.w;
        EXPECT_LT(Tilt(), 2.0f) << sticks.x << " " << sticks.y;
        EXPECT_NEAR(Numeric::DeltaAngle(drone().GetTransform().GetEulerAngles().y, heading), 0.0f, 0.5f);
        EXPECT_LT(body().GetVelocity().Magnitude(), 0.05f);
        EXPECT_TRUE(dc().RestingOnGround());
        fingers.Release(scene());
    }
}

TEST_F(Ground, ANoseFirstTouchAtLowSpeedLaysTheDroneDownOnTheGround) {
    for (const float speed : {1.0f, 2.0f, 4.0f}) {
        game().ReturnToDrones();
        Frames(1);
        const Vector3 pad = drone().GetTransform().GetPosition();
        const Vector3 over{pad.x, 0.0f, pad.z + 10.0f};
        drone().GetTransform().SetPosition({over.x, terrain().SampleHeight(over.x, over.z) + 0.25f, over.z});
        drone().GetTransform().SetEulerAngles({35, 0, 0});
        dc().wantedYRotation = dc().currentYRotation = 0.0f;
        body().SetVelocity({0, -1.0f, speed});
        Fly({1, 0, -1, 0}, 1.5f);  // nose down and no thrust, all the way into the ground
        EXPECT_LT(Tilt(), 8.0f) << speed;
        // Lying on it, not in it: the centre is half the body's height above the ground.
        EXPECT_GT(AboveTerrain(drone().GetTransform().GetPosition()), 0.015f) << speed;
        EXPECT_GT(AboveTerrain(OnBoard("FPV").GetTransform().GetPosition()),
                  GroundClearance::Needed(OnBoard("FPV")) - 1e-3f);
        EXPECT_TRUE(dc().IsEnabled()) << speed;
    }
}

TEST_F(Ground, WithEnoughThrustTheSticksTiltTheDroneOffTheGround) {
    fingers.Hold(scene(), {1, 0, -1, 0});
    game().ReturnToDrones();
    Fly({1, 0, -1, 0}, 1.0f);
    const float y0 = drone().GetTransform().GetPosition().y;
    Fly({1, 0, 0.8f, 0}, 1.0f);
    EXPECT_FALSE(dc().RestingOnGround());
    EXPECT_GT(drone().GetTransform().GetPosition().y, y0 + 0.5f);
    EXPECT_NEAR(Tilt(), 30.0f, 1.0f);
}

TEST_F(Ground, NoCameraGoesUnderTheGround) {
    // On its back on the grass beside the pad: the lens on top of the drone is now below it.
    const Vector3 pad = drone().GetTransform().GetPosition();
    const Vector3 beside{pad.x + 3.0f, 0.0f, pad.z};
    game().permissionToFly = false;
    drone().GetTransform().SetPosition({beside.x, terrain().SampleHeight(beside.x, beside.z) + 0.03f, beside.z});
    drone().GetTransform().SetEulerAngles({0, 0, 180});
    Frames(20);
    ASSERT_LT(Vector3::Angle(drone().GetTransform().GetUp(), Vector3::Down()), 30.0f);
    for (const char* lens : {"FPV", "BFPV"}) {
        Camera& camera = OnBoard(lens);
        EXPECT_GE(AboveTerrain(camera.GetTransform().GetPosition()), GroundClearance::Needed(camera) - 1e-3f) << lens;
    }

    // The chase camera behind a drone that faces away from a canyon wall rides up over the wall.
    app.LoadScene("Canyon");
    Frames(2);
    prefs().SetInt(K::Camera, 1);
    game().SetTrueCamera();
    Frames(1);
    const CameraScript& chase = *game().camScr;
    const Vector3 offset = chase.GetTransform().GetPosition() - drone().GetTransform().GetPosition();
    const float behind = (Vector3{offset.x, 0, offset.z}).Magnitude();
    ASSERT_GT(behind, 1.0f);
    Vector3 foot;
    bool found = false;
    const Vector3 corner = terrain().GetTransform().GetPosition();
    for (float x = corner.x + 10.0f; x < corner.x + terrain().GetSizeX() - 10.0f && !found; x += 2.0f) {
        for (float z = corner.z + 10.0f; z < corner.z + terrain().GetSizeZ() - 10.0f && !found; z += 2.0f) {
            // Facing +z, the chase camera sits behind, towards -z.
            if (terrain().SampleHeight(x, z - behind) > terrain().SampleHeight(x, z) + 2.0f) {
                foot = {x, terrain().SampleHeight(x, z) + 0.3f, z};
                found = true;
            }
        }
    }
    ASSERT_TRUE(found) << "the Canyon map should have a steep wall";
    game().permissionToFly = false;
    drone().GetTransform().SetPosition(foot);
    drone().GetTransform().SetEulerAngles({0, 0, 0});
    body().SetVelocity({});
    Frames(1);
    const Camera& camera = *chase.GetGameObject().GetComponent<Camera>();
    EXPECT_GE(AboveTerrain(chase.GetTransform().GetPosition()), GroundClearance::Needed(camera) - 1e-3f);
}

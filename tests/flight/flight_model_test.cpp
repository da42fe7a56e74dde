/*
 * Pins the numbers of the flight controller: thrust, tilt, yaw, drag and acro rates, then the
 * labels, the upside-down watchdog and the cameras. Many tests set the stick fields and call
 * FixedUpdate, Update or LateUpdate directly, so one controller step is measured without a whole
 * frame running around it. Others run frames or seconds where physics, timers or cameras must play
 * their part. Settings travel through the preferences, and the fixture leaves a permitted,
 * motionless drone as the common starting point.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "flight/CameraScript.h"
#include "flight/FlightUnits.h"
#include "flight/GimbalCamera.h"
#include "platform/math/Numeric.h"
#include "platform/physics/HeightfieldCollider.h"
#include "profile/PrefKeys.h"
#include "support/GameFixture.h"

using namespace qd;
using qd::testing::GameFixture;

namespace {

// Masses and throttle ceilings are in kilograms; times this they become newtons, so 0.6 gives a
// weight of 5.886 N and 1.7 a ceiling of 16.677 N.
constexpr float kG = 9.81f;

class FlightModel : public GameFixture {
protected:
    void SetUp() override {
        Start();
        Frames(2);  // first run done: Beginner preset, throttle 1.7, mass 0.6
        game().permissionToFly = true;
        // Any speed left from the first frames would bring in drag and a thrust change from the
        // climb rate, and shift the expected figures.
        body().SetVelocity({});
        body().SetAngularVelocity({});
    }

    // One flight step with the given throttle stick on a still, level drone.
    float ThrustAt(float stick, int mapping, Vector3 velocity = {}) {
        prefs().SetInt(PrefKeys::ToggleThrottleMapping, mapping);
        // Tilt compensation is switched off so that the result depends on stick, mapping and
        // velocity alone.
        prefs().SetInt(PrefKeys::ToggleThrottleTiltStable, -1);
        drone().GetTransform().SetRotation(Quaternion::Identity());
        body().SetVelocity(velocity);
        // The other three sticks are centred, since a test may have left them deflected and the
        // drone must stay level.
        dc().Vertical_WS = dc().Horizontal_AD = dc().Horizontal_JL = 0.0f;
        dc().Vertical_IK = stick;
        dc().FixedUpdate();
        return dc().Ft;
    }
};

}  // namespace

TEST_F(FlightModel, ThrustLawOfBothThrottleMappingsOnAStillDrone) {
    const float W = 0.6f * kG;
    const float T = 1.7f * kG;
    struct Case {
        int mapping;
        float stick, thrust;
    };
    // Mapping 1 has its centre at the weight, with one straight line down to zero and another up
    // to the ceiling: stick 0.5 gives (5.886 + 16.677) / 2 = 11.28 N. Mapping -1 is a single line
    // from zero to the ceiling, so its centre gives 8.34 N, not the weight.
    const Case cases[] = {
        {1, 0.0f, W},           {1, 1.0f, T},      {1, -1.0f, 0.0f},  {1, -0.5f, W / 2},
        {1, 0.5f, (W + T) / 2}, {-1, -1.0f, 0.0f}, {-1, 0.0f, T / 2}, {-1, 1.0f, T},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ThrustAt(c.stick, c.mapping), c.thrust, 1e-3f) << "mapping " << c.mapping << " stick " << c.stick;
    }
    // An absent mapping key is the centred throttle.
    prefs().DeleteAll();
    // The last case left the stick at 1. It is centred by hand because ThrustAt would write the
    // mapping key again.
    dc().Vertical_IK = 0.0f;
    dc().FixedUpdate();
    EXPECT_NEAR(dc().Ft, W, 1e-3f);
}

TEST_F(FlightModel, ThrustFallsWithTheClimbRateAndGrowsInADescent) {
    const float hover = ThrustAt(0.0f, 1);
    // The racing drone's motors turn 2400 rpm a volt on 14 V, and each turn of its propellers
    // screws 4.3 in forward into the air: a pitch speed of 61.16 m/s, at which the thrust is gone.
    const float pitchSpeed = 2400.0f * 14.0f * 4.3f * 0.0254f / 60.0f;
    // Thrust falls in a straight line with climb speed: full at 0, half at 30.58 m/s, none at
    // 61.16 m/s. Beyond that it turns negative and is not held at zero.
    EXPECT_NEAR(ThrustAt(0.0f, 1, {0, pitchSpeed, 0}), 0.0f, 1e-3f);
    EXPECT_NEAR(ThrustAt(0.0f, 1, {0, pitchSpeed / 2, 0}), hover / 2, 1e-3f);
    EXPECT_LT(ThrustAt(0.0f, 1, {0, pitchSpeed * 1.2f, 0}), 0.0f);
    EXPECT_GT(ThrustAt(0.0f, 1, {0, -5.0f, 0}), hover);
}

TEST_F(FlightModel, ACeilingBelowTheWeightFollowsTheClampOrder) {
    // The ceiling becomes 3.924 N, below the weight of 5.886 N, so the two limits contradict each
    // other. Above centre the weight as lower limit wins; at centre the ceiling wins.
    dc().throttle = 0.4f;  // less than the 0.6 kg mass
    const float W = 0.6f * kG;
    EXPECT_NEAR(ThrustAt(0.3f, 1), W, 1e-3f);
    EXPECT_NEAR(ThrustAt(0.0f, 1), 0.4f * kG, 1e-3f);
}

TEST_F(FlightModel, TiltCompensationHoldsHeightWhenTiltedInStableFlight) {
    prefs().SetInt(PrefKeys::ToggleThrottleMapping, 1);
    prefs().SetInt(PrefKeys::ToggleThrottleTiltStable, 1);
    dc().Vertical_IK = 0.0f;
    dc().Horizontal_AD = 1.0f;  // full roll: settles at 30 degrees
    // The roll approaches its target over several steps, so it needs time to settle before the
    // thrust is compared.
    for (int i = 0; i < 40; ++i) dc().FixedUpdate();
    const float upY = std::fabs(drone().GetTransform().GetUp().y);
    EXPECT_NEAR(upY, std::cos(30.0f * Numeric::Deg2Rad), 1e-3f);
    const float W = 0.6f * kG;
    // Tilted by 30 degrees, the thrust must be W / 0.866 = 6.80 N for its upward part to carry the
    // weight. The vertical drag is taken off, and the ceiling still caps the sum.
    EXPECT_NEAR(dc().Ft, std::min(W / upY - dc().Fd.y, 1.7f * kG), 1e-3f);

    // Below centre nothing is added: the pilot is asking to sink.
    dc().Vertical_IK = -0.2f;
    dc().FixedUpdate();
    // Compensation would give about 5.44 N here instead of 4.71 N, well outside the tolerance.
    EXPECT_NEAR(dc().Ft, 0.8f * W, 0.05f);
}

TEST_F(FlightModel, StableAttitudeFollowsTheSticks) {
    prefs().SetInt(PrefKeys::ToggleThrottleTiltStable, -1);
    dc().Horizontal_AD = 1.0f;
    for (int i = 0; i < 60; ++i) dc().FixedUpdate();
    // Positive roll lowers the right side: Euler z reads 360 - 30.
    EXPECT_NEAR(drone().GetTransform().GetEulerAngles().z, 330.0f, 0.05f);

    dc().Horizontal_AD = 0.0f;
    // One degree a step at full stick, which makes the expected yaw easy to follow.
    dc().maxRotateForce = 1.0f;
    dc().Horizontal_JL = 1.0f;
    const float before = dc().wantedYRotation;
    const float current = dc().currentYRotation;
    dc().FixedUpdate();
    EXPECT_FLOAT_EQ(dc().wantedYRotation, before + 1.0f);  // 50 degrees a second at 50 steps
    // The current heading closes half the gap to the wanted one in each step: starting with both
    // at 0, wanted becomes 1 and current 0.5.
    EXPECT_NEAR(dc().currentYRotation, current + 0.5f * (before + 1.0f - current), 1e-4f);
}

TEST_F(FlightModel, WithoutPermissionTheLastDragKeepsActing) {
    body().SetVelocity({0, 0, 20});
    dc().FixedUpdate();
    const Vector3 drag = dc().Fd;
    // A zero drag would make the equality below pass without proving anything.
    ASSERT_LT(drag.z, 0.0f);
    game().permissionToFly = false;
    body().SetVelocity({0, 0, 5});
    dc().FixedUpdate();
    // Drag worked out afresh at 5 m/s would differ from that at 20 m/s, so exact equality shows
    // the old value was kept.
    EXPECT_EQ(dc().Fd, drag);
}

TEST_F(FlightModel, AcroCommandsRatesAndLogsThem) {
    prefs().SetInt(PrefKeys::ToggleStableAcro, 1);
    // The respawn is what takes the flight mode from the preferences; writing the key alone is not
    // relied on.
    game().ReturnToDrones();
    ASSERT_EQ(dc().flightMode, DroneController::FlightMode::Acro);
    game().permissionToFly = true;
    body().SetAngularVelocity({});
    dc().Vertical_WS = 1.0f;
    dc().FixedUpdate();
    const Vector3 right = drone().GetTransform().GetRight();
    // One step at full stick already gives the full rate about the right axis, so the stick
    // commands a turning speed and not a gradual push.
    EXPECT_NEAR(Vector3::Dot(body().GetAngularVelocity(), right), dc().maxPitchForce, 1e-4f);
    EXPECT_TRUE(log->ContainsPrefix("rotForce = ("));
}

TEST_F(FlightModel, LabelsShowHeightAndSpeedOnAlternateQuarterSeconds) {
    // The figure is converted into the unit the label names, then rounded half to even.
    struct Case {
        int imperial;
        float speed;
        const char* label;
    };
    const Case cases[] = {{0, 2.5f, "9 km/h"}, {0, 10.0f, "36 km/h"}, {0, 0.0f, "0 km/h"},   {1, 10.0f, "22 mph"},
                          {1, 2.5f, "6 mph"},  {1, 0.0f, "0 mph"},    {-1, 10.0f, "36 km/h"}};
    for (const Case& c : cases) {
        // The value 1 selects imperial units, while 0 and -1 both read as metric. The loop below
        // runs frames until the count of quarter seconds is even, when the speed label is due: 0.6
        // s counts as 2 and will do, 0.3 s counts as 1 and will not.
        prefs().SetInt(PrefKeys::ToggleImperialUnits, c.imperial);
        while (static_cast<long long>(app.GetTime().TimeSinceStart() * 4) % 2 != 0) Frames(1);
        // Set by hand and followed by a direct Update, so that no frame in between can measure the
        // real speed over it.
        dc().velocity = c.speed;
        dc().Update();
        EXPECT_EQ(TextOf(game().SpeedText), c.label) << c.imperial << " " << c.speed;
    }
    // 2.5 km/h lies halfway and goes to the even 2, where rounding half up would give 3.
    EXPECT_EQ(FlightUnits::SpeedLabel(2.5f / 3.6f, FlightUnits::System::Metric), "2 km/h");
    // Sitting on the pad: a short way down to the ground, in the chosen unit.
    for (const char* unit : {" ft.", " m."}) {
        prefs().SetInt(PrefKeys::ToggleImperialUnits, std::string(unit) == " ft." ? 1 : -1);
        // Half a second spans both kinds of quarter, so the height label is sure to be rewritten
        // in the new unit.
        Seconds(0.5f);
        const std::string height = TextOf(game().HeightText);
        EXPECT_NE(height.find(unit), std::string::npos) << height;
    }
}

TEST_F(FlightModel, UpsideDownAtRestRespawnsAfterTheWatchdog) {
    const Vector3 pad = game().DroneLaunchingPads[0]->GetTransform().GetPosition();
    // Lying on its back beside the pad; without permission to fly nothing rights it.
    drone().GetTransform().SetPosition(pad + Vector3{0, 0.08f, 1.5f});
    drone().GetTransform().SetEulerAngles({0, 0, 180});
    game().permissionToFly = false;
    {
        auto* hf = scene().Find("Terrain")->GetComponent<HeightfieldCollider>();
        printf("pad y %.3f ground %.3f ground under pad %.3f\n", pad.y, hf->SampleHeight(pad.x, pad.z + 1.5f),
               hf->SampleHeight(pad.x, pad.z));
    }
    // After about 1.2 s the drone must still lie away from the pad, and one more second must bring
    // it back. Together the two checks bracket the watchdog's delay.
    for (int i = 0; i < 12; ++i) {
        Seconds(0.1f);
        auto q = drone().GetTransform().GetPosition();
        printf("%.2f %.2f %.2f v=%.2f up=%.2f cnt=%.2f\n", q.x - pad.x, q.y - pad.y, q.z - pad.z, dc().velocity,
               drone().GetTransform().GetUp().y, dc().UpsideDownCounter());
    }
    EXPECT_GT(Vector3::Distance(drone().GetTransform().GetPosition(), pad), 1.0f);
    Seconds(1.0f);
    EXPECT_LT(Vector3::Distance(drone().GetTransform().GetPosition(), pad), 0.5f);
}

TEST_F(FlightModel, ChaseCameraTurnsWithTheHeadingAndScalesWithTheDrone) {
    CameraScript& chase = *game().camScr;
    Transform& holder = chase.CameraHolder->GetTransform();
    prefs().SetInt(PrefKeys::Camera, 1);
    game().SetTrueCamera();
    drone().GetTransform().SetEulerAngles({0, 90, 0});
    // Both headings are set along with the rotation, so the yaw smoothing has no gap left to close
    // and does not turn the drone.
    dc().wantedYRotation = dc().currentYRotation = 90.0f;
    Frames(1);
    EXPECT_NEAR(Numeric::DeltaAngle(holder.GetEulerAngles().y, 0.0f), 0.0f, 0.5f);
    const float distance = Vector3::Distance(chase.GetTransform().GetPosition(), drone().GetTransform().GetPosition());
    game().SizeMultiplier = 2.0f;
    Frames(1);
    // The camera's distance follows the size multiplier, so doubling the size doubles the
    // distance.
    EXPECT_NEAR(Vector3::Distance(chase.GetTransform().GetPosition(), drone().GetTransform().GetPosition()),
                2 * distance, 0.05f);
    // Behind the drone: the drone looks along +x, the camera sits at smaller x.
    EXPECT_LT(chase.GetTransform().GetPosition().x, drone().GetTransform().GetPosition().x);
}

TEST_F(FlightModel, GimbalKeepsTheOnBoardViewLevelInStableFlightOnly) {
    GameObject* fix = drone().GetTransform().Find("FixRotation")
                          ? &drone().GetTransform().Find("FixRotation")->GetGameObject()
                          : nullptr;
    ASSERT_NE(fix, nullptr);
    auto* gimbal = fix->GetComponent<GimbalCamera>();
    drone().GetTransform().SetEulerAngles({20, 45, 10});
    // The gimbal takes out the pitch of 20 degrees but keeps heading 45 and roll 10. In acro mode
    // the pitch comes through as well.
    gimbal->LateUpdate();
    Vector3 e = fix->GetTransform().GetEulerAngles();
    EXPECT_NEAR(Numeric::DeltaAngle(e.x, 0), 0, 0.1f);
    EXPECT_NEAR(Numeric::DeltaAngle(e.y, 45), 0, 0.1f);
    EXPECT_NEAR(Numeric::DeltaAngle(e.z, 10), 0, 0.1f);
    dc().flightMode = DroneController::FlightMode::Acro;
    gimbal->LateUpdate();
    e = fix->GetTransform().GetEulerAngles();
    EXPECT_NEAR(Numeric::DeltaAngle(e.x, 20), 0, 0.1f);
}

TEST_F(FlightModel, TheFixedCameraKeepsTheDroneInTheMiddleOfItsView) {
    prefs().SetInt(PrefKeys::Camera, 0);
    game().SetTrueCamera();
    // Moved well off the pad, so a camera that kept its old direction would miss the drone.
    drone().GetTransform().SetPosition(drone().GetTransform().GetPosition() + Vector3{4, 6, 9});
    Frames(1);
    const Transform& camera = cameras().CamerasSet[0]->GetTransform();
    const Vector3 towards = (drone().GetTransform().GetPosition() - camera.GetPosition()).Normalized();
    EXPECT_NEAR(Vector3::Angle(camera.GetForward(), towards), 0.0f, 1.0f);
    EXPECT_GT(camera.GetUp().y, 0.0f);  // upright, world up as the hint
}

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "content/ContentError.h"
#include "content/DroneTemplate.h"
#include "controls/ScriptedFingers.h"
#include "flight/AcroSceneLink.h"
#include "flight/AcroStickFeed.h"
#include "flight/DroneChoice.h"
#include "flight/DroneMovementAcro.h"
#include "flight/JoystickThrottleManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/math/Numeric.h"
#include "platform/physics/Collision.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "profile/PrefKeys.h"
#include "scene/CrashDetector.h"
#include "support/GameFixture.h"
#include "support/TempFolder.h"

using namespace qd;
using qd::testing::GameFixture;

namespace {

// The flying scene on Field with the acro drone chosen, first run done.
class AcroDrone : public GameFixture {
protected:
    // The choice has to be in the preferences before Start, which puts the chosen drone into the
    // scene. The two asserts stop a test early if the racing drone, with its DroneController, came
    // up instead; the accessors below dereference the acro components without a check.
    void SetUp() override {
        DroneChoice::Store(prefs(), DroneChoice::Acro);
        Start();
        Frames(2);
        ASSERT_EQ(drone().GetName(), "Acro Drone");
        ASSERT_EQ(drone().GetComponent<DroneController>(), nullptr);
    }
    DroneMovementAcro& acro() { return *drone().GetComponent<DroneMovementAcro>(); }
    AcroStickFeed& feed() { return *drone().GetComponent<AcroStickFeed>(); }
    Rigidbody& acroBody() { return *acro().Body(); }
    // Spin in the drone's own axes: x pitch (nose down +), y yaw, z roll (right side up +).
    Vector3 OwnSpin() { return drone().GetTransform().InverseTransformDirection(acroBody().GetAngularVelocity()); }

    // The model on its own, fed by hand: no named axes, gravity off, level and still.
    void ByHand() {
        // With this off, the command fields a test sets by hand are what the next FixedUpdate
        // works from. Tests that want the rate formula switch it back on after calling ByHand.
        acro().joystick_turned_on = false;
        acroBody().SetUseGravity(false);
        drone().GetTransform().SetRotation(Quaternion::Identity());
        // SetUp has already run frames, so whatever motion they left is cleared; otherwise it
        // would mix into the velocities and spins measured next.
        acroBody().SetVelocity({});
        acroBody().SetAngularVelocity({});
    }

    // Both thumbs held where they are for some frames, as a player's stay on the sticks.
    void Hold(Vector4 sticks, int frames) {
        // The thumbs are placed again before each frame, one frame at a time, so no frame runs
        // without a touch. The vector holds pitch, roll, throttle and yaw in that order.
        for (int i = 0; i < frames; ++i) {
            fingers.Hold(scene(), sticks);
            Frames(1);
        }
    }

    ScriptedFingers fingers;
};

}  // namespace

// The curve set here is a straight line, so a throttle of 0.5 gives 0.5, times the 2 N maximum
// makes 1 N at each propeller and 4 N in total. ThrottleForce is one propeller's share, not the
// sum, which is why its part along the drone's up axis is 1 and not 4.
TEST_F(AcroDrone, ThrustIsSharedOutAtTheFourPropellers) {
    ByHand();
    acro().inputThrottleCurve = Curve({{0, 0, 1, 1}, {1, 1, 1, 1}});
    acro().maxThrottleForce = 2.0f;
    acro().Vertical_IK = 0.5f;
    acro().FixedUpdate();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(acro().PropellerThrust(i), 1.0f, 1e-5f) << "propeller " << i;
    EXPECT_NEAR(acro().TotalThrust(), 4.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(acro().ThrottleForce(), drone().GetTransform().GetUp()), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(acro().currentThrottle, 0.5f);

    // Equal shares about the centre of mass lift the drone without turning it.
    Frames(30);
    // Gravity is off, so even this small thrust must show as a climb. The spin bound catches
    // shares that are uneven or applied off centre, as either would turn the drone.
    EXPECT_GT(acroBody().GetVelocity().y, 0.5f);
    EXPECT_LT(acroBody().GetAngularVelocity().Magnitude(), 1e-2f);

    // Below zero the motors keep the last non-negative command.
    acro().Vertical_IK = 0.3f;
    acro().FixedUpdate();
    // A throttle of -1 must leave the 0.3 from the step before in force: 0.3 of 2 N is 0.6 N a
    // propeller, 2.4 N in all.
    acro().Vertical_IK = -1.0f;
    acro().FixedUpdate();
    EXPECT_FLOAT_EQ(acro().currentThrottle, 0.3f);
    EXPECT_NEAR(acro().TotalThrust(), 4 * 0.6f, 1e-5f);

    // A cut propeller closes 8 % of the gap each step: about half back after 9 steps. Until it
    // has, the front left corner drops: nose down and the right side up.
    acroBody().SetAngularVelocity({});
    acro().SlowdownThisProppelerSpeed(nullptr, 0);
    acro().SlowdownThisProppelerSpeed(nullptr, 7);  // no such propeller: nothing happens
    EXPECT_EQ(acro().proppelerSpeedPercentage[0], 0.0f);
    // The first step after the cut still gives no thrust at all, because the thrust is taken from
    // the share as it stood before that step's recovery. The step does count towards the recovery,
    // so with the eight that follow there are nine: 1 - 0.92^9 is about 0.53.
    acro().FixedUpdate();
    EXPECT_EQ(acro().PropellerThrust(0), 0.0f);
    for (int i = 0; i < 8; ++i) acro().FixedUpdate();
    EXPECT_NEAR(acro().proppelerSpeedPercentage[0], 1.0f - std::pow(0.92f, 9.0f), 1e-4f);
    EXPECT_NEAR(acro().proppelerSpeedPercentage[0], 0.5f, 0.05f);
    // The steps above were called by hand; a full frame lets the physics turn the uneven thrust
    // into spin. The spin was zeroed before the cut, so its sign comes from the missing corner
    // alone.
    Frames(1);
    EXPECT_GT(OwnSpin().x, 0.0f);
    EXPECT_GT(OwnSpin().z, 0.0f);
}

TEST_F(AcroDrone, RatesAddToTheSpinUnderASwitchingAngularDrag) {
    ByHand();
    acro().joystick_turned_on = true;  // the rate formula of the named axes
    const float dt = app.GetTime().FixedDeltaTime();
    struct Case {
        float pitch, roll, yaw;
        Vector3 spin;  // own axes, rad/s added by one step
    };
    // Each row deflects one axis and leaves the others at zero, so a rate that leaks into another
    // axis fails as well. The half yaw to the left shows that the rate scales with the stick and
    // keeps its sign: -0.5 gives minus half of maxRotateForce.
    const Case cases[] = {
        {1, 0, 0, {acro().maxPitchForce, 0, 0}},
        {0, 1, 0, {0, 0, -acro().maxRollForce}},  // right roll lowers the right side
        {0, 0, -0.5f, {0, -0.5f * acro().maxRotateForce, 0}},
    };
    for (const Case& c : cases) {
        // The step adds to the spin that is already there, so it starts from zero for each case.
        // The result is read straight after FixedUpdate, before a physics step could damp it with
        // the high angular drag.
        acroBody().SetAngularVelocity({});
        acro().Vertical_WS = c.pitch;
        acro().Horizontal_AD = c.roll;
        acro().Horizontal_JL = c.yaw;
        acro().FixedUpdate();
        const Vector3 spin = OwnSpin();
        EXPECT_NEAR(spin.x, c.spin.x, 1e-3f);
        EXPECT_NEAR(spin.y, c.spin.y, 1e-3f);
        EXPECT_NEAR(spin.z, c.spin.z, 1e-3f);
        EXPECT_EQ(acroBody().GetAngularDrag(), acro().maxAngularDrag);
    }
    // Centred sticks: the drag eases off toward its floor; any deflection puts it back at once.
    acro().joystick_turned_on = false;
    // All three rate axes have to be centred for the drag to ease off. The last case left pitch
    // and roll at zero but yaw at -0.5, which alone would hold the drag at its maximum.
    acro().Vertical_WS = acro().Horizontal_AD = acro().Horizontal_JL = 0.0f;
    float drag = acroBody().GetAngularDrag();
    for (int i = 0; i < 50; ++i) {
        acro().FixedUpdate();
        // Each step closes a fixed part of the gap that is left, so the drag nears its floor ever
        // more slowly and does not reach it here. The expected value starts from the drag read
        // after the step before, which keeps rounding errors from adding up over the 50 steps.
        const float expected = Numeric::Lerp(drag, acro().minAngularDrag, dt * acro().angularDragZeroingTime);
        EXPECT_NEAR(acroBody().GetAngularDrag(), expected, 1e-4f);
        drag = acroBody().GetAngularDrag();
    }
    // With the template's 25 and 6 the drag has to be under 15 after these steps, so less than
    // about 47 % of the gap of 19 may remain, yet it must still be above 6.
    EXPECT_LT(drag, acro().maxAngularDrag * 0.6f);
    EXPECT_GT(drag, acro().minAngularDrag);
    // One hundredth of the travel is enough to bring back the full drag in a single step: the
    // switch has no dead zone at this size and no ramp upwards.
    acro().Horizontal_AD = 0.01f;
    acro().FixedUpdate();
    EXPECT_EQ(acroBody().GetAngularDrag(), acro().maxAngularDrag);
}

TEST_F(AcroDrone, LinearDragFollowsTheSpeedCurveWithinItsBounds) {
    ByHand();
    const float maxSpeed = acro().maxSpeed;  // km/h
    struct Case {
        float kmh, drag;
    };
    // With the template's 150 km/h and drags of 0.05 and 1.75, standing still gives the floor
    // instead of zero, 75 km/h gives 0.25 * 1.75 = 0.4375, and 300 km/h gives no more than 150
    // does.
    const Case cases[] = {
        {0.0f, acro().minDrag},
        {maxSpeed * 0.5f, 0.25f * acro().maxDrag},  // the template's curve is the square
        {maxSpeed, acro().dragValueCurve.Evaluate(1.0f) * acro().maxDrag},
        {maxSpeed * 2.0f, acro().maxDrag},
    };
    for (const Case& c : cases) {
        // The body moves in m/s while the model's velocity field is in km/h, hence the 3.6: 150
        // km/h is set as about 41.7 m/s. FixedUpdate has to come before Update, which sets the
        // drag from the speed taken there; the other way round, each case would see the speed of
        // the one before.
        acroBody().SetVelocity({0, 0, c.kmh / 3.6f});
        acro().FixedUpdate();  // the speed is taken at the physics step
        EXPECT_NEAR(acro().velocity, c.kmh, 1e-2f);
        acro().Update();
        EXPECT_NEAR(acroBody().GetDrag(), c.drag, 1e-4f) << c.kmh << " km/h";
    }
}

TEST_F(AcroDrone, ThreeSoundsFollowTheSticksAndTheSpin) {
    ByHand();
    acro().Vertical_IK = 0.5f;
    acro().Horizontal_JL = -0.25f;
    acro().Vertical_WS = 0.5f;
    acro().Horizontal_AD = 0.0f;
    acroBody().SetAngularVelocity({0, 0, 10});
    acro().FixedUpdate();
    acro().Update();
    const float sticks = 2 * 0.5f + 2 * 0.25f;
    EXPECT_NEAR(acro().droneSound->pitch, acro().dronePitchAmplifier * sticks + 1.0f, 1e-5f);
    EXPECT_NEAR(acro().droneSound->volume, acro().soundMultiplier * sticks, 1e-5f);
    EXPECT_NEAR(acro().droneAngularSound->volume, acro().angularSoundMultiplier * 1.0f, 1e-5f);
    EXPECT_NEAR(acro().droneStaticSound->pitch,
                acro().staticSoundStartPos + acro().angularVelocity * acro().staticSoundMultiplier, 1e-5f);
    EXPECT_GT(acro().angularVelocity, 5.0f);
}

TEST_F(AcroDrone, MotorsArmOnlyOnceTheThrottleHasBeenRightDown) {
    // Throttle full up as the drone is placed, then nearly down: the scene controller lets it
    // fly, but the feed holds every axis at zero and asks for the throttle to come right down.
    prefs().SetFloat(PrefKeys::SliderCurveKey1, 1.0f);  // a linear response: sticks are commands
    prefs().SetFloat(PrefKeys::SliderCurveKey2, 1.0f);
    Hold({0, 0, 1.0f, 0}, 1);
    game().ReturnToDrones();
    Hold({0, 0, 1.0f, 0}, 3);
    EXPECT_FALSE(game().permissionToFly);
    Hold({0, 0, 0.08f, 0}, 3);
    EXPECT_TRUE(game().permissionToFly);
    EXPECT_FALSE(feed().Armed());
    EXPECT_TRUE(Shown(game().ZeroTheTrottle));
    EXPECT_EQ(app.GetVirtualAxes().GetValue(acro().right_analog_y), 0.0f);
    EXPECT_EQ(acro().TotalThrust(), 0.0f);

    Hold({0, 0, -1.0f, 0}, 2);
    EXPECT_TRUE(feed().Armed());
    EXPECT_FALSE(Shown(game().ZeroTheTrottle));

    // The throttle's range under either mapping; the pitch stick passes as it is.
    struct Case {
        int mapping;
        float stick;
        float throttle;  // of the command input's throttle z
    };
    for (const Case c : {Case{1, 1.0f, 1.0f}, Case{1, -0.6f, 0.0f}, Case{-1, -1.0f, 0.0f}, Case{-1, 0.5f, -1.0f}}) {
        prefs().SetInt(PrefKeys::ToggleThrottleMapping, c.mapping);
        Hold({1.0f, 0, c.stick, 0}, 30);
        const float z = game().droneCommandInput->GetData().z;
        const float expected = c.throttle >= 0.0f ? c.throttle : (z + 1.0f) * 0.5f;  // -1: half the travel above z
        EXPECT_NEAR(app.GetVirtualAxes().GetValue(acro().right_analog_y), expected, 1e-4f)
            << c.mapping << " " << c.stick;
        EXPECT_NEAR(acro().Vertical_IK, expected, 1e-4f);
        EXPECT_NEAR(acro().Vertical_WS, 1.0f, 1e-4f);
        EXPECT_NEAR(acro().Horizontal_AD, 0.0f, 1e-4f);
    }
}

TEST_F(AcroDrone, FliesOnTheKeyboardAlone) {
    // The keys move the on-screen sticks, as for the racing drone: in the first layout W and S
    // the throttle, A and D the yaw.
    Frames(2);
    ASSERT_TRUE(feed().Armed());
    const float startY = drone().GetTransform().GetPosition().y;
    input->SetKey("w", true);
    Seconds(4.0f);  // keys move the throttle slowly, so that the hover can be found
    EXPECT_GT(acro().currentThrottle, 0.3f);
    Seconds(0.5f);
    input->SetKey("w", false);
    EXPECT_GT(drone().GetTransform().GetPosition().y, startY + 1.0f);
    input->SetKey("d", true);
    Seconds(0.5f);
    EXPECT_GT(acro().Horizontal_JL, 0.3f);
    input->SetKey("d", false);

    // A crash stops the model; the respawn arms again once the throttle is down.
    drone().GetComponent<CrashDetector>()->Crashed();
    Frames(1);
    EXPECT_FALSE(acro().IsEnabled());
    EXPECT_FALSE(feed().Armed());
    input->SetKey("s", true);
    Seconds(3.5f);
    input->SetKey("s", false);
    Frames(2);
    EXPECT_TRUE(acro().IsEnabled());
    EXPECT_TRUE(feed().Armed());
    const Vector3 pad = game().DroneLaunchingPads[0]->GetTransform().GetPosition();
    EXPECT_LT((drone().GetTransform().GetPosition() - pad).Magnitude(), 0.5f);
}

TEST_F(AcroDrone, HardHitsCrashItAndTheSceneSeesItAsThePlayersDrone) {
    auto* crash = drone().GetComponent<CrashDetector>();
    acroBody().SetVelocity({0, 0, 20});
    Frames(1);
    EXPECT_NEAR(crash->DroneSpeed(), acroBody().GetVelocity().Magnitude(), 0.5f);
    crash->OnCollisionEnter(Collision{});
    EXPECT_FALSE(acro().IsEnabled());
    // Its on-board cameras are camera sets 2 and 3, and it writes the height and speed labels.
    ASSERT_GE(cameras().CamerasSet.size(), 4u);
    EXPECT_EQ(cameras().CamerasSet[2]->GetName(), "FPV");
    EXPECT_TRUE(cameras().CamerasSet[2]->GetTransform().IsChildOf(drone().GetTransform()));
    EXPECT_TRUE(cameras().CamerasSet[3]->GetTransform().IsChildOf(drone().GetTransform()));
    Seconds(3.5f);
    Seconds(0.5f);
    EXPECT_NE(TextOf(game().HeightText).find(" m."), std::string::npos);
    EXPECT_EQ(TextOf(game().SpeedText), "0 km/h");
}

TEST_F(AcroDrone, LyingUpsideDownWithoutABreakSendsItBackToThePad) {
    auto* link = drone().GetComponent<AcroSceneLink>();
    const Vector3 pad = game().DroneLaunchingPads[0]->GetTransform().GetPosition();
    auto flip = [&] {
        drone().GetTransform().SetPosition(pad + Vector3{3, 0.1f, 0});
        drone().GetTransform().SetEulerAngles({0, 0, 180});
        acroBody().SetVelocity({});
    };
    flip();
    Seconds(1.0f);
    // The count lags behind the full second because the drone first has to drop and come to rest,
    // so only a lower bound is checked.
    EXPECT_GT(link->UpsideDownTime(), 0.6f);
    // Righted for a moment: the count starts over.
    drone().GetTransform().SetRotation(Quaternion::Identity());
    Frames(2);
    EXPECT_EQ(link->UpsideDownTime(), 0.0f);
    flip();
    Seconds(1.0f);
    // Time from the first turn must not carry over: a full second into the second one the drone
    // still lies near the 3 m offset where flip put it. One more second brings it back to the pad.
    EXPECT_GT((drone().GetTransform().GetPosition() - pad).Magnitude(), 2.0f);
    Seconds(1.0f);
    EXPECT_LT((drone().GetTransform().GetPosition() - pad).Magnitude(), 0.5f);
}

TEST(JoystickThrottleManager, BarsShowTheStickAndTheMotorsAtTheirOwnWidth) {
    App app;
    app.RegisterScene("Bars", [](Scene& scene) {
        GameObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<RectTransform>();
        // Drawn at twice its units: a bar that fed its drawn width back would double every frame.
        const Device& device = scene.GetApp().GetDevice();
        canvas.AddComponent<Canvas>().referenceResolution = {device.ScreenWidth() / 2.0f, device.ScreenHeight() / 2.0f};
        for (const char* name : {"Stick", "Motors"}) {
            GameObject& bar = scene.CreateObject(name, &canvas.GetTransform());
            // The 24 is the width that must survive. The 10 is only a starting height, which the
            // bars replace with the command times maxHeight.
            bar.AddComponent<RectTransform>().SetLayout({0.5f, 0}, {0.5f, 0}, {0, 0}, {24, 10}, {0.5f, 0});
            bar.AddComponent<Image>();
        }
        GameObject& drone = scene.CreateObject("Drone");
        drone.AddComponent<Rigidbody>();
        auto& bars = scene.CreateObject("Throttle Bars").AddComponent<JoystickThrottleManager>();
        bars.dms = drone.AddComponent<DroneMovementAcro>();
        bars.joystickYAxis = scene.Find("Stick")->GetComponent<Image>();
        bars.motorThrottle = scene.Find("Motors")->GetComponent<Image>();
        bars.maxHeight = 200.0f;
    });
    ASSERT_TRUE(app.LoadScene("Bars"));
    Scene& scene = *app.GetActiveScene();
    ASSERT_FLOAT_EQ(scene.FindComponent<Canvas>()->ScaleFactor(), 2.0f);
    auto& model = *scene.FindComponent<DroneMovementAcro>();
    // Enabled, the model would run in the frames below and write over the two fields set by hand.
    model.SetEnabled(false);  // the bars only read it
    auto* stick = scene.Find("Stick")->GetComponent<RectTransform>();
    auto* motors = scene.Find("Motors")->GetComponent<RectTransform>();
    struct Case {
        float stick, motors;
    };
    for (const Case c : {Case{0.5f, 0.2f}, Case{1.0f, 1.0f}, Case{-0.5f, 0.0f}}) {
        model.Vertical_IK = c.stick;
        model.currentThrottle = c.motors;
        // Three frames, so that a feedback error has time to grow: a width doubled each frame
        // would go from 24 to 192.
        for (int i = 0; i < 3; ++i) app.RunFrame(1.0f / 60.0f);
        // The stick bar follows the sign of the command, so a stick of -0.5 gives a height of
        // -100. The motor bar takes its height from currentThrottle alone: 0.2 gives 40.
        EXPECT_FLOAT_EQ(stick->sizeDelta.y, c.stick * 200.0f);
        EXPECT_FLOAT_EQ(motors->sizeDelta.y, c.motors * 200.0f);
        EXPECT_FLOAT_EQ(stick->sizeDelta.x, 24.0f);
        EXPECT_FLOAT_EQ(motors->sizeDelta.x, 24.0f);
    }
}

TEST(DroneChoice, NamesAndTheStoredChoice) {
    struct Case {
        const char* text;
        std::optional<std::string_view> choice;
    };
    for (const Case& c :
         {Case{"Racing", DroneChoice::Racing}, Case{"acro", DroneChoice::Acro}, Case{"ACRO", DroneChoice::Acro},
          Case{"Acro Drone", DroneChoice::Acro}, Case{"racing drone", DroneChoice::Racing}, Case{"", std::nullopt},
          Case{"Acrobat", std::nullopt}}) {
        EXPECT_EQ(DroneChoice::Parse(c.text), c.choice) << c.text;
    }
    auto prefs = Preferences::InMemory();
    EXPECT_EQ(DroneChoice::Stored(*prefs), DroneChoice::Racing);
    DroneChoice::Store(*prefs, DroneChoice::Acro);
    EXPECT_EQ(prefs->GetString(PrefKeys::Drone), "Acro");
    EXPECT_EQ(DroneChoice::TemplateOf(DroneChoice::Stored(*prefs)), "Acro Drone");
    prefs->SetString(PrefKeys::Drone, "Hovercraft");
    EXPECT_EQ(DroneChoice::Stored(*prefs), DroneChoice::Racing);
}

TEST(AcroDroneFile, ReadsTheTemplateAndNamesEachFault) {
    const std::filesystem::path good = std::filesystem::path(QD_SOURCE_DIR) / "content" / "drones" / "acro_drone.json";
    const AcroDroneValues v = LoadAcroDroneTemplate(good);
    EXPECT_EQ(v.maxThrottleForce, 12.0f);
    EXPECT_NEAR(v.inputThrottleCurve.Evaluate(0.5f), 0.3f * 0.5f + 0.7f * 0.25f, 1e-5f);
    EXPECT_NEAR(v.dragValueCurve.Evaluate(0.5f), 0.25f, 1e-5f);
    EXPECT_EQ(v.cameraUptilt, 25.0f);
    EXPECT_EQ(v.right_analog_y, "Vertical_Left");

    std::ifstream in(good);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Case {
        std::string from, to, fault;
    };
    const Case cases[] = {
        {R"("maxThrottleForce": 12.0)", R"("maxThrottleForce": 0)",
         "thrust.maxThrottleForce: expected a number from 0.01"},
        {R"("maxRollForce": 12.5)", R"("maxRolForce": 12.5)", "rates.maxRolForce: unknown key"},
        {R"("minDrag": 0.05)", R"("minDrag": 5)", "drag.minDrag: expected no more than drag.maxDrag"},
        {R"({ "time": 1, "value": 1, "slope": 1.7 })", R"({ "time": 0, "value": 1, "slope": 1.7 })",
         "thrust.inputThrottleCurve[1].time: expected a time after the key before"},
        {R"("volume": 0.05)", R"("volume": "loud")", "sounds.spin.volume: expected a number"},
        {R"("Acro Drone")", R"("Racing Drone")", "name: expected \"Acro Drone\""},
        {R"("uptilt": 25,)", "", "cameras.uptilt: missing"},
    };
    const qd::testing::TempFolder folder("quadrift-acro-file");
    const std::filesystem::path bad = folder.Path() / "acro_drone.json";
    for (const Case& c : cases) {
        std::string broken = text;
        const auto at = broken.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        broken.replace(at, c.from.size(), c.to);
        std::ofstream(bad) << broken;
        try {
            LoadAcroDroneTemplate(bad);
            ADD_FAILURE() << "accepted: " << c.to;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(bad.string() + ": " + c.fault), std::string::npos) << e.what();
        }
    }
}

TEST_F(AcroDrone, ThrottleBarsOnTheFlyingScreenFindThePlayersDrone) {
    GameObject& bar = scene().CreateObject("Stick Bar", &scene().Find("Canvas")->GetTransform());
    bar.AddComponent<RectTransform>().SetLayout({0, 0}, {0, 0}, {0, 0}, {20, 0});
    auto& bars = bar.AddComponent<JoystickThrottleManager>();
    bars.joystickYAxis = bar.AddComponent<Image>();
    bars.motorThrottle = scene().CreateObject("Motor Bar").AddComponent<Image>();
    // dms is left unset on purpose, as the bars have to find the flying drone's model themselves.
    // The stick bar starts with a height of 0, so the 100 checked below can only come from them.
    bars.maxHeight = 100.0f;
    Hold({0, 0, 1.0f, 0}, 10);
    EXPECT_EQ(bars.dms.Get(), &acro());
    EXPECT_NEAR(bar.GetComponent<RectTransform>()->sizeDelta.y, 100.0f, 1e-3f);
    EXPECT_NEAR(bars.motorThrottle->GetSize().y, 100.0f, 1e-3f);
}

TEST_F(AcroDrone, FliesOnTheGamepadThroughThePlayersAxesAndReadsRawAxesByName) {
    prefs().SetInt(PrefKeys::ToggleScreenJoystick, 1);
    prefs().SetInt(PrefKeys::ToggleThrottleMapping, -1);
    prefs().SetString(PrefKeys::VerticalRight, "Joystick 2");    // pitch
    prefs().SetString(PrefKeys::HorizontalRight, "Joystick 1");  // roll
    prefs().SetString(PrefKeys::VerticalLeft, "Joystick 3");     // throttle
    prefs().SetString(PrefKeys::HorizontalLeft, "Joystick 4");   // yaw
    prefs().SetInt(PrefKeys::VerticalRightInverted, -1);
    prefs().SetFloat(PrefKeys::SliderCurveKey1, 1.0f);
    prefs().SetFloat(PrefKeys::SliderCurveKey2, 1.0f);
    // The throttle axis goes to its bottom before the drone is placed again. At rest it would read
    // 0, which under the full-range mapping is half throttle, and the feed would not arm.
    input->SetAxis("Joystick 3", -1.0f);
    game().ReturnToDrones();
    Frames(3);
    ASSERT_TRUE(feed().Armed());
    input->SetAxis("Joystick 2", 0.5f);
    input->SetAxis("Joystick 1", -0.25f);
    input->SetAxis("Joystick 3", 0.0f);
    input->SetAxis("Joystick 4", 1.0f);
    Frames(4);
    EXPECT_NEAR(acro().Vertical_WS, -0.5f, 1e-4f);  // that axis is stored inverted
    EXPECT_NEAR(acro().Horizontal_AD, -0.25f, 1e-4f);
    EXPECT_NEAR(acro().Vertical_IK, 0.5f, 1e-4f);  // the full-range throttle's middle
    EXPECT_NEAR(acro().Horizontal_JL, 1.0f, 1e-4f);

    // An axis name no feed writes is the device's own.
    acro().left_analog_y = "Joystick 5";
    input->SetAxis("Joystick 5", 0.7f);
    Frames(4);
    EXPECT_NEAR(acro().Vertical_WS, 0.7f, 1e-4f);
}

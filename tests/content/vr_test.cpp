#include <gtest/gtest.h>

#include <string>

#include "controls/ScriptedFingers.h"
#include "platform/math/Numeric.h"
#include "platform/render/Camera.h"
#include "platform/services/MemoryAnalytics.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "support/GameFixture.h"
#include "support/RunQuadrift.h"
#include "support/TempFolder.h"
#include "vr/PointerGaze.h"
#include "vr/StereoRig.h"

using namespace qd;
using qd::testing::GameFixture;
using qd::testing::Quadrift;

namespace {

// The VR variant on Field, first run done.
class VrScene : public GameFixture {
protected:
    void SetUp() override {
        auto memory = std::make_unique<MemoryAnalytics>();
        events = memory.get();
        app.SetAnalytics(std::move(memory));
        Start("_Drone_VR");
        Frames(2);
    }
    StereoRig& rig() { return *scene().FindComponent<StereoRig>(); }
    Camera& eye(int side) { return *(side == 0 ? rig().leftEye : rig().rightEye); }
    // The enabled cameras, which are the ones drawn.
    int DrawingCameras() {
        int n = 0;
        for (GameObject* root : scene().Roots())
            for (Camera* c : root->GetComponentsInChildren<Camera>()) n += c->IsEnabled() ? 1 : 0;
        return n;
    }

    MemoryAnalytics* events = nullptr;
};

}  // namespace

TEST_F(VrScene, EachEyeDrawsHalfTheScreenFromTheShownCameraSet) {
    EXPECT_EQ(DrawingCameras(), 2);
    EXPECT_EQ(eye(0).rect, (Rect{0.0f, 0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(eye(1).rect, (Rect{0.5f, 0.0f, 0.5f, 1.0f}));
    // Camera set 2, the drone's on-board camera, at the start of every flying scene.
    const Camera* fpv = rig().Source();
    ASSERT_NE(fpv, nullptr);
    EXPECT_TRUE(fpv->GetTransform().IsChildOf(drone().GetTransform()));
    EXPECT_FALSE(fpv->IsEnabled());
    EXPECT_FLOAT_EQ(eye(0).fieldOfView, fpv->fieldOfView);
    // Like the lens, the eyes leave out the drone's own propellers.
    EXPECT_EQ(eye(0).cullingMask, fpv->cullingMask);
    EXPECT_EQ(eye(1).cullingMask, fpv->cullingMask);
    EXPECT_NE(fpv->cullingMask, ~0u);
    // The screens are laid out once for each eye's half.
    EXPECT_TRUE(scene().SideBySide());
    // The eyes sit either side of the lens, the eye spacing apart, looking where it looks.
    const Vector3 middle = (eye(0).GetTransform().GetPosition() + eye(1).GetTransform().GetPosition()) * 0.5f;
    EXPECT_LT(Vector3::Distance(middle, fpv->GetTransform().GetPosition()), 1e-3f);
    EXPECT_NEAR(Vector3::Distance(eye(0).GetTransform().GetPosition(), eye(1).GetTransform().GetPosition()), 0.064f,
                1e-4f);
    EXPECT_LT(Quaternion::Angle(eye(1).GetTransform().GetRotation(), fpv->GetTransform().GetRotation()), 0.1f);

    // The next camera set, the view from behind, is drawn through the eyes as well.
    cameras().ChangeCamera();
    Frames(1);
    EXPECT_NE(rig().Source(), fpv);
    EXPECT_EQ(DrawingCameras(), 2);
    EXPECT_LT(Vector3::Distance(rig().GetTransform().GetPosition(), rig().Source()->GetTransform().GetPosition()),
              1e-3f);
}

TEST_F(VrScene, TheHeadTurnsWithThePointerAndHoldsWhileAStickIsHeld) {
    Transform& head = rig().leftEye->GetTransform().GetParent()->GetGameObject().GetTransform();
    // The look on top of the camera's own heading and pitch.
    auto turn = [&](int axis) {
        const Vector3 h = head.GetEulerAngles(), r = rig().GetTransform().GetEulerAngles();
        return Numeric::DeltaAngle(axis == 0 ? r.x : r.y, axis == 0 ? h.x : h.y);
    };
    input->SetAxis("Pointer X", 1.0f);
    input->SetAxis("Pointer Y", -0.5f);
    Frames(1);
    EXPECT_NEAR(turn(1), 70.0f, 0.01f);
    EXPECT_NEAR(turn(0), 22.5f, 0.01f);  // half way down
    // The mouse holding a stick: the head stays where it was, and follows again once let go.
    const Rect knob = scene().Find("Left Knob")->GetComponent<RectTransform>()->GetScreenRect();
    EventSystem& pointer = *scene().FindComponent<EventSystem>();
    pointer.PointerDown(0, {knob.x + knob.width * 0.5f, knob.y + knob.height * 0.5f});
    input->SetAxis("Pointer X", -1.0f);
    Frames(1);
    EXPECT_NEAR(turn(1), 70.0f, 0.01f);
    pointer.PointerUp(0, {knob.x + knob.width * 0.5f, knob.y + knob.height * 0.5f});
    Frames(1);
    EXPECT_NEAR(turn(1), -70.0f, 0.01f);
}

// The on-board camera looks up by its tilt: turning the head about that tilted axis would bank
// the horizon. Looking anywhere the pointer reaches keeps it level while the drone is level.
TEST_F(VrScene, TurningTheHeadNeverBanksTheHorizon) {
    ASSERT_NE(rig().Source(), nullptr);
    ASSERT_GT(Vector3::Angle(rig().Source()->GetTransform().GetForward(), Vector3::Forward()), 5.0f)
        << "the fixture's camera is tilted";
    const Vector3 droneUp = scene().Find("Racing Drone")->GetTransform().GetUp();
    ASSERT_GT(droneUp.y, 0.999f);
    struct Look {
        float x, y;
    };
    for (const Look l : {Look{1, 0}, Look{-1, 0}, Look{1, 1}, Look{-1, -1}, Look{0.5f, -0.3f}}) {
        input->SetAxis("Pointer X", l.x);
        input->SetAxis("Pointer Y", l.y);
        Frames(2);
        for (int side = 0; side < 2; ++side)
            EXPECT_NEAR(eye(side).GetTransform().GetRight().y, 0.0f, 1e-3f) << l.x << " " << l.y << " " << side;
    }
}

// A phone in a viewer, or a pad with motion sensors: the head turns as the device does, on top
// of the pointer's look, from where it was at the start.
TEST_F(VrScene, TheHeadTurnsWithTheGyroscope) {
    Transform& head = rig().leftEye->GetTransform().GetParent()->GetGameObject().GetTransform();
    Frames(1);
    EXPECT_LT(Quaternion::Angle(head.GetLocalRotation(), Quaternion::Identity()), 0.01f);
    // A quarter turn to the right in a second (right-handed about the device's up: negative).
    input->SetAxis("Gyro Y", -0.25f);
    Seconds(1.0);
    input->SetAxis("Gyro Y", 0.0f);
    Frames(1);
    EXPECT_NEAR(head.GetLocalEulerAngles().y, 90.0f, 2.0f);
    // Then tipped back (the top towards the player) by a fifth of a quarter: the head looks up.
    input->SetAxis("Gyro X", 0.05f);
    Seconds(1.0);
    input->SetAxis("Gyro X", 0.0f);
    Frames(1);
    const Vector3 forward = head.GetForward();
    EXPECT_GT(forward.y, 0.25f);
    EXPECT_GT(forward.x, 0.9f);
    // The pointer's look comes on top.
    input->SetAxis("Pointer X", 1.0f);
    Frames(1);
    EXPECT_LT(head.GetForward().x, 0.5f) << "turned another 70 degrees right, past east";
}

TEST_F(VrScene, TheDroneFliesAsUsualAndTheVisitCounts) {
    EXPECT_EQ(events->Count("LocationVisited"), 1);
    EXPECT_EQ(prefs().GetInt("_Drone_VR"), 1);
    // Throttle down to arm the motors, then up: the drone climbs.
    ScriptedFingers fingers;
    const float start = drone().GetTransform().GetPosition().y;
    for (int i = 0; i < 60; ++i) {
        fingers.Hold(scene(), {0.0f, 0.0f, -1.0f, 0.0f});
        Frames(1);
    }
    for (int i = 0; i < 90; ++i) {
        fingers.Hold(scene(), {0.0f, 0.0f, 1.0f, 0.0f});
        Frames(1);
    }
    EXPECT_GT(drone().GetTransform().GetPosition().y, start + 1.0f);
}

TEST(FirstScene, WithoutAWindowTheGameFliesFieldUnlessToldOtherwise) {
    struct Case {
        const char* options;
        const char* visited;
    };
    for (const Case c : {Case{"", "Field"}, Case{"--map Forest", "Forest"}, Case{"--vr", "_Drone_VR"},
                         Case{"--vr --map Canyon", "_Drone_VR"}}) {
        qd::testing::TempFolder folder("quadrift-first-scene");
        const std::string profile = " --profile " + folder.Path().string();
        ASSERT_EQ(Quadrift(std::string("--headless --seconds 0.2 ") + c.options + profile).code, 0) << c.options;
        EXPECT_EQ(Quadrift("prefs" + profile + " get " + c.visited).out, "1\n") << c.options;
        EXPECT_EQ(Quadrift("prefs" + profile + " get Menu").code, 1) << c.options;
    }
}

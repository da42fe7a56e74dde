#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "WindowFixture.h"
#include "content/GameContent.h"
#include "controls/OnScreenStick.h"
#include "flight/DroneCommandInput.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "scene/Game.h"

using namespace qd;
using namespace qd::testing_window;

namespace {

// The Field map in a real window, flown with the mouse and fingers the way a player does.
class FieldWindow : public WindowTest {
protected:
    void Start(int width, int height) {
        app->GetDevice().SetToday(15);
        RegisterGame(*app, std::string(QD_SOURCE_DIR) + "/content");
        Open(width, height);
        ASSERT_TRUE(app->LoadScene("Field"));
        Frames(3);
    }

    Scene& scene() { return *app->GetActiveScene(); }
    Game& game() { return *scene().Find("Canvas")->GetComponent<Game>(); }
    EventSystem& events() { return *scene().FindComponent<EventSystem>(); }
    OnScreenStick& left() { return *game().LeftScreenJoystick; }
    OnScreenStick& right() { return *game().RightScreenJoystick; }
    float Height() { return game().Drone->GetTransform().GetPosition().y; }
    static Vector2 Flat(Vector3 v) { return {v.x, v.y}; }
};

}  // namespace

TEST_F(FieldWindow, DraggingTheThrottleKnobWithTheMouseLiftsTheDrone) {
    Start(1280, 720);
    OnScreenStick& throttle = left();
    ASSERT_TRUE(throttle.IsThrottleStick(throttle.Mode())) << "mode " << throttle.Mode();
    const float before = Height();

    const Vector2 knob = Flat(throttle.GetTransform().GetPosition());
    Vector2 at = WindowPoint(knob);
    inject->MouseDown(at.x, at.y);
    Frames(1);
    ASSERT_EQ(events().PressTarget(PointerRouter::kMousePointer), &throttle.GetGameObject());

    // Up to full throttle over a few frames, then hold it there.
    const Vector2 top = Flat(throttle.RestPosition()) + Vector2{0.0f, throttle.TravelPixels()};
    for (int i = 1; i <= 10; ++i) {
        at = WindowPoint(knob + (top - knob) * (static_cast<float>(i) / 10.0f));
        inject->MouseMove(at.x, at.y);
        Frames(1);
    }
    EXPECT_NEAR(throttle.GetTransform().GetPosition().y, top.y, 2.0f);
    Frames(90);
    EXPECT_GT(Height(), before + 1.0f);

    inject->MouseUp(at.x, at.y);
    Frames(1);
    EXPECT_FALSE(events().IsPointerDown(PointerRouter::kMousePointer));
}

TEST_F(FieldWindow, TwoFingersHoldBothSticksAtOnce) {
    Start(1280, 720);
    const Vector2 leftKnob = Flat(left().GetTransform().GetPosition());
    const Vector2 rightRest = Flat(right().RestPosition());
    const Vector2 l = WindowPoint(leftKnob);
    const Vector2 r = WindowPoint(rightRest);
    inject->FingerDown(7, l.x, l.y);
    inject->FingerDown(9, r.x, r.y);
    Frames(1);
    // Right stick to the right, left stick up, both in the same frame.
    const float travel = right().TravelPixels();
    const Vector2 r2 = WindowPoint(rightRest + Vector2{travel * 0.5f, 0.0f});
    const Vector2 l2 = WindowPoint(leftKnob + Vector2{0.0f, travel * 0.5f});
    inject->FingerMove(9, r2.x, r2.y);
    inject->FingerMove(7, l2.x, l2.y);
    Frames(1);
    EXPECT_NEAR(right().GetTransform().GetPosition().x, rightRest.x + travel * 0.5f, 2.0f);
    EXPECT_NEAR(left().GetTransform().GetPosition().y, leftKnob.y + travel * 0.5f, 2.0f);
    EXPECT_EQ(runner->Pointers().FingersDown(), 2);
    // And the flight model is told both: the left finger's throttle up from the bottom where
    // it rested, the right one's roll.
    Frames(1);
    const Vector4 command = game().droneCommandInput->GetData();
    EXPECT_GT(command.z, -0.9f);
    EXPECT_GT(command.y, 0.05f);

    // Lifting one finger lets only that stick go: the right one springs back.
    inject->FingerUp(9, r2.x, r2.y);
    Frames(1);
    EXPECT_NEAR(right().GetTransform().GetPosition().x, rightRest.x, 0.5f);
    EXPECT_NEAR(left().GetTransform().GetPosition().y, leftKnob.y + travel * 0.5f, 2.0f);
    inject->FingerUp(7, l2.x, l2.y);
    Frames(1);
    EXPECT_EQ(runner->Pointers().FingersDown(), 0);
}

struct ScreenCase {
    int width;
    int height;
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.width << "x" << c.height; }

class FieldLayout : public FieldWindow, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(FieldLayout, SticksSitInTheLowerCornersAndTravelInsideTheirRings) {
    const ScreenCase c = GetParam();
    Start(c.width, c.height);
    const int w = window->FramebufferWidth();
    const int h = window->FramebufferHeight();
    ASSERT_EQ(app->GetDevice().ScreenWidth(), w);
    ASSERT_EQ(app->GetDevice().ScreenHeight(), h);
    for (OnScreenStick* stick : {&left(), &right()}) {
        // The knob travels until it touches its ring from inside.
        const Rect ring =
            stick->GetTransform().GetParent()->GetGameObject().GetComponent<RectTransform>()->GetScreenRect();
        const float knob = 0.5f * stick->GetGameObject().GetComponent<RectTransform>()->GetSize().x;
        EXPECT_NEAR(stick->TravelPixels() + knob, 0.5f * ring.width, 0.01f);
        const Vector2 rest = Flat(stick->RestPosition());
        EXPECT_LT(rest.y, static_cast<float>(h) * 0.5f);
        EXPECT_EQ(rest.x < static_cast<float>(w) * 0.5f, stick == &left());
        // The knob is where a finger finds it.
        EXPECT_EQ(events().Raycast(Flat(stick->GetTransform().GetPosition())), &stick->GetGameObject());
    }
}

INSTANTIATE_TEST_SUITE_P(Window, FieldLayout, ::testing::Values(ScreenCase{1280, 720}, ScreenCase{720, 1280}),
                         [](const ::testing::TestParamInfo<ScreenCase>& param) {
                             return std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
                         });

TEST_F(FieldWindow, ResizingTheWindowLaysTheInterfaceOutAgain) {
    Start(1280, 720);
    window->SetSize(960, 540);
    for (int i = 0; i < 120 && app->GetDevice().ScreenWidth() != 960; ++i) Frames(1);
    ASSERT_EQ(app->GetDevice().ScreenWidth(), 960);
    ASSERT_EQ(app->GetDevice().ScreenHeight(), 540);
    Frames(1);
    // The instruments stay in the top-left corner, 20 units in, at the smaller scale.
    const Rect instruments = scene().Find("Instruments")->GetComponent<RectTransform>()->GetScreenRect();
    EXPECT_NEAR(instruments.x, 15.0f, 0.5f);
    EXPECT_NEAR(instruments.y + instruments.height, 540.0f - 15.0f, 0.5f);
    // And a click lands where the buttons are now drawn.
    GameObject& settingsButton = *scene().Find("Settings Button");
    const Vector2 at = WindowPoint(settingsButton.GetComponent<RectTransform>()->GetScreenRect().Center());
    inject->MouseDown(at.x, at.y);
    inject->MouseUp(at.x, at.y);
    Frames(1);
    EXPECT_TRUE(scene().Find("Settings Window")->IsActiveInHierarchy());
}

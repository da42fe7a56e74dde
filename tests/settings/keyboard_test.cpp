/*
 * Follows a key press from its binding to the flight command: the binding names the key,
 * KeyboardStick turns holding it into a deflection, the on-screen stick carries that to a virtual
 * axis, and the drone's input reads the axis. One test checks the step function alone with exact
 * numbers, and the others run the whole game. Layout has to come before any key is held, since it
 * decides which axis each stick commands and where the throttle rests.
 */
#include <gtest/gtest.h>

#include "controls/KeyBindings.h"
#include "controls/KeyboardStick.h"
#include "controls/OnScreenStick.h"
#include "platform/input/KeyNames.h"
#include "profile/PrefKeys.h"
#include "settings/SettingsController.h"
#include "support/GameFixture.h"

using namespace qd;
using qd::testing::GameFixture;
namespace K = qd::PrefKeys;
using Location = OnScreenStick::JoystickLocation;
using Direction = KeyBindings::Direction;

namespace {

class Keyboard : public GameFixture {
protected:
    // With both slopes at 1 an axis equals the stick's deflection, which lets the tests below
    // expect exact values such as 0.5.
    void SetUp() override {
        Start();
        Frames(1);
        prefs().SetFloat(K::SliderCurveKey1, 1.0f);  // sticks read as they are
        prefs().SetFloat(K::SliderCurveKey2, 1.0f);
    }
    // The preferences are written first because the return to the drones puts them into effect. A
    // throttleReturn of 1 rests the throttle in the centre, -1 at the bottom.
    void Layout(int mode, int throttleReturn) {
        prefs().SetInt(K::Control, mode);
        prefs().SetInt(K::ToggleThrottleReturn, throttleReturn);
        game().ReturnToDrones();
        Frames(2);
    }
    void Hold(std::string_view key, float seconds) {
        input->SetKey(key, true);
        Seconds(seconds);
        input->SetKey(key, false);
    }
    OnScreenStick& left() { return *game().LeftScreenJoystick; }
    OnScreenStick& right() { return *game().RightScreenJoystick; }
    float Axis(std::string_view name) { return app.GetVirtualAxes().GetValue(name); }
};

}  // namespace

TEST(KeyboardStickSteps, AttitudeKeysDeflectPartOfTheWayAndThrottleKeysNudgeAndHold) {
    constexpr float dt = 0.1f;
    const KeyboardStick::Held up{.up = true};
    const KeyboardStick::Held right{.right = true};
    const KeyboardStick::Held none{};
    struct Case {
        const char* name;
        Vector2 from;
        KeyboardStick::Held keys;
        float heldFor;
        bool throttle, pointer;
        Vector2 to;
    };
    // The step is 0.1 s, so an attitude key moves 0.3 per step up to a reach of 0.6. A fresh
    // throttle press adds 0.015, then nothing until the hold delay has passed, then 0.04 per full
    // step. At heldFor 0.25 the delay ends halfway through the step, which leaves 0.02. On a
    // throttle stick only y stays put: x still springs back, from 0.3 to 0. Pressed against a
    // deflection of -0.6, one step ends at 0.2, short of the 0.3 reached from the centre.
    const Case cases[] = {
        {"an attitude key deflects a little at a time", {0, 0}, right, 0, false, false, {0.3f, 0}},
        {"and no further than its reach", {0.5f, 0}, right, 0.3f, false, false, {0.6f, 0}},
        {"a press nudges the throttle", {0, -1}, up, 0, true, false, {0, -0.985f}},
        {"and holds it there for a moment", {0, -0.985f}, up, 0.1f, true, false, {0, -0.985f}},
        {"held on, the throttle climbs slowly", {0, -0.5f}, up, 0.5f, true, false, {0, -0.46f}},
        {"from the moment it has been held long enough", {0, -0.5f}, up, 0.25f, true, false, {0, -0.48f}},
        {"the throttle stays where the keys leave it", {0.3f, 0.25f}, none, 0, true, false, {0, 0.25f}},
        {"and never past the end", {0, 0.99f}, up, 0, true, false, {0, 1}},
        {"an attitude axis comes back", {-0.5f, 0}, none, 0, false, false, {0, 0}},
        {"a held pointer keeps its place", {0.5f, 0.5f}, none, 0, false, true, {0.5f, 0.5f}},
        {"pressed the other way it passes the centre at once", {-0.6f, 0}, right, 0, false, false, {0.2f, 0}},
    };
    for (const Case& c : cases) {
        const Vector2 to = KeyboardStick::Step(c.from, c.keys, c.heldFor, c.throttle, c.pointer, dt);
        EXPECT_NEAR(to.x, c.to.x, 1e-5f) << c.name;
        EXPECT_NEAR(to.y, c.to.y, 1e-5f) << c.name;
    }
}

TEST_F(Keyboard, TheDefaultKeysFlyEveryLayoutThroughTheSticks) {
    // The same keys move the same stick; the layout says what that stick commands.
    struct Case {
        int mode;
        const char* key;
        const char* axis;
        float sign;
    };
    const Case cases[] = {
        {1, "w", "IK", 1},
        {1, "a", "RotateLeftRight", -1},
        {1, "up", "ForwardBackward", 1},
        {1, "right", "TiltLeftRight", 1},
        {2, "w", "ForwardBackward", 1},
        {2, "d", "TiltLeftRight", 1},
        {2, "up", "IK", 1},
        {2, "left", "RotateLeftRight", -1},
        {3, "s", "IK", -1},
        {3, "d", "TiltLeftRight", 1},
        {3, "down", "ForwardBackward", -1},
        {3, "right", "RotateLeftRight", 1},
        {4, "w", "ForwardBackward", 1},
        {4, "a", "RotateLeftRight", -1},
        {4, "up", "IK", 1},
        {4, "left", "TiltLeftRight", -1},
    };
    for (const Case& c : cases) {
        Layout(c.mode, 1);  // every axis springs, the throttle from the centre
        input->SetKey(c.key, true);
        Seconds(0.5f);
        const float held = Axis(c.axis);
        const bool throttle = std::string_view(c.axis) == "IK";
        // Half a second is ample for an attitude key to reach 0.6, but gives the throttle just its
        // nudge and a short climb, hence the much lower bound.
        EXPECT_GT(held * c.sign, throttle ? 0.05f : 0.35f) << c.mode << " " << c.key;
        // And it is what the flight model is told.
        const Vector4 command = game().droneCommandInput->GetData();
        // The command holds ForwardBackward in x, TiltLeftRight in y, IK in z and RotateLeftRight
        // in w.
        const float sent = std::string_view(c.axis) == "IK"                ? command.z
                           : std::string_view(c.axis) == "ForwardBackward" ? command.x
                           : std::string_view(c.axis) == "TiltLeftRight"   ? command.y
                                                                           : command.w;
        EXPECT_FLOAT_EQ(sent, held) << c.mode << " " << c.key;
        input->SetKey(c.key, false);
        Seconds(0.5f);
        // Let go: an attitude axis springs back; the throttle stays where the key left it.
        EXPECT_FLOAT_EQ(Axis(c.axis), throttle ? held : 0.0f) << c.mode << " " << c.key;
    }
}

TEST_F(Keyboard, AHeldThrottleKeyClimbsAndARestingThrottleStaysUp) {
    Layout(1, -1);  // the throttle rests at the bottom and stays where it is left
    ASSERT_FLOAT_EQ(Axis("IK"), -1.0f);
    const float y0 = drone().GetTransform().GetPosition().y;
    Hold("w", 4.0f);
    const float throttle = Axis("IK");
    // The nudge counts once, the hold delay adds nothing, and the rest of the four seconds climbs
    // at the steady rate. At 0.4 per second the tolerance of 0.05 allows for an eighth of a
    // second, more than frame rounding needs.
    EXPECT_NEAR(throttle,
                -1.0f + KeyboardStick::kThrottleNudge +
                    (4.0f - KeyboardStick::kThrottleHoldDelay) * KeyboardStick::kThrottleRate,
                0.05f);
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(Axis("IK"), throttle);  // let go, it stays
    EXPECT_GT(drone().GetTransform().GetPosition().y, y0 + 1.0f);
    // The knob shows it.
    EXPECT_NEAR(left().GetTransform().GetPosition().y, left().RestPosition().y + throttle * left().TravelPixels(),
                0.01f);
}

TEST_F(Keyboard, TheMouseHoldsOneStickWhileKeysFlyTheOther) {
    Layout(1, 1);
    PointerEventData e;
    // Half the travel to the right of the rest position gives a deflection of exactly 0.5. No
    // release is sent afterwards, so the pointer holds the right stick to the end of the test.
    e.position = {right().RestPosition().x + 0.5f * right().TravelPixels(), right().RestPosition().y};
    right().OnDrag(e);
    input->SetKey("w", true);
    input->SetKey("d", true);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(Axis("TiltLeftRight"), 0.5f);
    EXPECT_GT(Axis("IK"), 0.05f);
    // In layout 1 both keys belong to the left stick: "w" is its throttle and "d" its rotation, so
    // one stick climbs and deflects at once.
    EXPECT_FLOAT_EQ(Axis("RotateLeftRight"), KeyboardStick::kAttitudeReach);
    // Let go of the keys: the stick they moved springs back, the one the mouse holds stays.
    input->SetKey("w", false);
    input->SetKey("d", false);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(Axis("TiltLeftRight"), 0.5f);
    EXPECT_FLOAT_EQ(Axis("RotateLeftRight"), 0.0f);
}

TEST_F(Keyboard, BindingsAreStoredSwappedAndRefusedWhenTheyNameNoKey) {
    EXPECT_EQ(KeyBindings::KeyFor(prefs(), Location::Left, Direction::Up), "w");
    EXPECT_TRUE(KeyBindings::Bind(prefs(), Location::Left, Direction::Up, "i"));
    EXPECT_EQ(prefs().GetString(K::KeyLeftStickUp), "i");
    // A key already in use changes places.
    EXPECT_TRUE(KeyBindings::Bind(prefs(), Location::Left, Direction::Down, "up"));
    EXPECT_EQ(KeyBindings::KeyFor(prefs(), Location::Left, Direction::Down), "up");
    // Left down held "s" before it took "up", so "s" goes to right up and no direction is left
    // without a key.
    EXPECT_EQ(KeyBindings::KeyFor(prefs(), Location::Right, Direction::Up), "s");
    // Key names are matched in lower case, so "W" is refused although "w" is a default. "escape"
    // is a real key but can't be bound: it opens the pause menu and closes dialogs. A refusal
    // leaves the old binding in place, as the check after the loop shows.
    for (const char* refused : {"escape", "", "W", "hyperspace"}) {
        EXPECT_FALSE(KeyBindings::Bind(prefs(), Location::Left, Direction::Left, refused)) << refused;
    }
    EXPECT_EQ(KeyBindings::KeyFor(prefs(), Location::Left, Direction::Left), "a");
    // A stored value that names no key flies with the default.
    prefs().SetString(K::KeyRightStickLeft, "nonsense");
    EXPECT_EQ(KeyBindings::KeyFor(prefs(), Location::Right, Direction::Left), "left");
    // The new key flies at once.
    Layout(1, 1);
    input->SetKey("i", true);
    Seconds(0.3f);
    // A press this short may give little more than the 0.015 nudge, so the bound sits just below
    // it.
    EXPECT_GT(Axis("IK"), 0.01f);
    input->SetKey("i", false);
    KeyBindings::RestoreDefaults(prefs());
    EXPECT_EQ(KeyBindings::KeyFor(prefs(), Location::Left, Direction::Down), "s");
}

TEST_F(Keyboard, HelpNamesTheKeysOfEachCommandInTheLayout) {
    const auto lines = KeyBindings::Help(prefs(), 2);
    ASSERT_EQ(lines.size(), 4u);
    // The lines go by stick, left before right, and vertical before horizontal. Another layout
    // changes the axis beside a pair of keys, not the order of the pairs.
    EXPECT_EQ(lines[0].keys, "W / S");
    EXPECT_EQ(lines[0].axis, "ForwardBackward");
    EXPECT_EQ(lines[1].keys, "A / D");
    EXPECT_EQ(lines[1].axis, "TiltLeftRight");
    EXPECT_EQ(lines[2].keys, "Up / Down");
    EXPECT_EQ(lines[2].axis, "IK");
    EXPECT_EQ(lines[3].keys, "Left / Right");
    EXPECT_EQ(lines[3].axis, "RotateLeftRight");
    EXPECT_EQ(KeyNames::DisplayName("left shift"), "Left Shift");
}

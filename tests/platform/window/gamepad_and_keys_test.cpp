#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "platform/core/Scene.h"
#include "platform/window/SdlInput.h"
#include "support/VirtualGamepad.h"

using namespace qd;
using namespace qd::testing_window;

namespace {

class Devices : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        app->RegisterScene("empty", [](Scene&) {});
        Open();
        app->LoadScene("empty");
        Frames(1);
        // With a real one plugged in, which device is first is not ours to decide.
        if (runner->Input().HasJoystick()) GTEST_SKIP() << "a gamepad is connected: " << runner->Input().JoystickName();
    }
    float Axis(const char* name) { return app->GetInput().GetAxis(name); }
};

constexpr float kStep = 1.0f / 32767.0f;

}  // namespace

TEST_F(Devices, GamepadAxesReadAsJoystickAxesOneToSix) {
    VirtualGamepad pad(6);
    ASSERT_TRUE(pad.IsPluggedIn());
    const float values[] = {-1.0f, -0.5f, 0.0f, 0.25f, 0.75f, 1.0f};
    for (int i = 0; i < 6; ++i) pad.SetAxis(i, values[i]);
    Frames(1);
    ASSERT_TRUE(runner->Input().HasJoystick());
    for (int i = 0; i < 6; ++i) {
        const std::string name = "Joystick " + std::to_string(i + 1);
        EXPECT_NEAR(Axis(name.c_str()), values[i], 2 * kStep) << name;
    }
    // Axes the pad lacks, and names that are not axes, read zero.
    for (const char* name :
         {"Joystick 7", "Joystick 28", "Joystick 29", "Joystick 0", "joystick 3", "Joystick 3x", "Horizontal"})
        EXPECT_EQ(Axis(name), 0.0f) << name;

    pad.SetAxis(2, -0.3f);
    Frames(1);
    EXPECT_NEAR(Axis("Joystick 3"), -0.3f, 2 * kStep);
}

TEST_F(Devices, APadPluggedInOrPulledOutWhileRunningIsPickedUpOrDropped) {
    VirtualGamepad first(6);
    first.SetAxis(2, 0.5f);
    Frames(1);
    EXPECT_NEAR(Axis("Joystick 3"), 0.5f, 2 * kStep);

    first.Unplug();
    Frames(1);
    EXPECT_FALSE(runner->Input().HasJoystick());
    EXPECT_EQ(Axis("Joystick 3"), 0.0f);

    ASSERT_TRUE(first.PlugIn());
    first.SetAxis(2, -0.25f);
    Frames(1);
    EXPECT_NEAR(Axis("Joystick 3"), -0.25f, 2 * kStep);

    // A second pad does not take over from the one in use, but stands in once that one goes.
    VirtualGamepad second(6);
    second.SetAxis(2, 0.9f);
    Frames(1);
    EXPECT_NEAR(Axis("Joystick 3"), -0.25f, 2 * kStep);
    first.Unplug();
    Frames(1);
    EXPECT_NEAR(Axis("Joystick 3"), 0.9f, 2 * kStep);
}

TEST_F(Devices, KeysReadByTheirLowerCaseNamesWhileHeld) {
    ASSERT_TRUE(inject->Key("b", true));
    ASSERT_TRUE(inject->Key("left shift", true));
    Frames(1);
    EXPECT_TRUE(app->GetInput().GetKey("b"));
    EXPECT_TRUE(app->GetInput().GetKey("B"));
    EXPECT_TRUE(app->GetInput().GetKey("left shift"));
    EXPECT_FALSE(app->GetInput().GetKey("space"));
    Frames(1);
    EXPECT_TRUE(app->GetInput().GetKey("b"));

    inject->Key("b", false);
    Frames(1);
    EXPECT_FALSE(app->GetInput().GetKey("b"));
    EXPECT_TRUE(app->GetInput().GetKey("left shift"));

    // A tap quicker than a frame still counts for the frame it fell in.
    inject->Key("space", true);
    inject->Key("space", false);
    Frames(1);
    EXPECT_TRUE(app->GetInput().GetKey("space"));
    Frames(1);
    EXPECT_FALSE(app->GetInput().GetKey("space"));
}

TEST_F(Devices, EscapeIsTheGamesKeyAndTheWindowEndsWhenTheGameQuits) {
    // Escape opens the game's menu; it no longer closes the window by itself.
    inject->Key("escape", true);
    EXPECT_TRUE(runner->Step(kFrame));
    EXPECT_TRUE(app->GetInput().GetKey("escape"));
    EXPECT_EQ(app->GetInput().KeysPressedThisFrame(), std::vector<std::string>{"escape"});
    EXPECT_FALSE(runner->CloseRequested());
    inject->Key("escape", false);
    EXPECT_TRUE(runner->Step(kFrame));
    EXPECT_TRUE(app->GetInput().KeysPressedThisFrame().empty());

    app->RequestQuit();
    EXPECT_FALSE(runner->Step(kFrame));
    EXPECT_TRUE(runner->CloseRequested());
}

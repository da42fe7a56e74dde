/*
 * Moves the raw joystick axes through the fixture's input, calls the settings controller and reads
 * back the axis name it stored. The controller measures each axis against a baseline that
 * "Centered" renews, so a rest position has to be set before the movement. The last test follows a
 * stored axis and its inversion through to the knob on screen.
 */
#include <gtest/gtest.h>

#include "profile/PrefKeys.h"
#include "settings/SettingsController.h"
#include "support/GameFixture.h"

using namespace qd;
using qd::testing::GameFixture;
namespace K = qd::PrefKeys;

namespace {

class Calibration : public GameFixture {
protected:
    void SetUp() override {
        Start();
        Frames(1);
    }
    SettingsController& settings() { return *game().Settings; }
    // Zeroes all 28 axes first, so a value from an earlier call can't count as movement.
    void Axes(std::initializer_list<std::pair<int, float>> values) {
        for (int i = 1; i <= 28; ++i) input->SetAxis("Joystick " + std::to_string(i), 0.0f);
        for (auto [axis, value] : values) input->SetAxis("Joystick " + std::to_string(axis), value);
    }
};

}  // namespace

TEST_F(Calibration, TheAxisThatMovedMostSinceCentredIsAssigned) {
    struct Case {
        std::initializer_list<std::pair<int, float>> moved;
        const char* expected;
    };
    // The cases run in turn on one baseline, which an assignment must leave alone: otherwise axis
    // 3, falling from 0.9 to 0 in the second case, would beat the 0.6 of axis 2.
    const Case cases[] = {
        {{{3, 0.9f}, {5, -0.4f}}, "Joystick 3"},
        {{{7, -0.6f}, {2, 0.6f}}, "Joystick 2"},  // a tie keeps the lower number
        {{}, "Joystick 1"},                       // nothing moved
        {{{28, 1.0f}}, "Joystick 28"},
    };
    for (const Case& c : cases) {
        Axes(c.moved);
        settings().GetActiveJoystickAxis(K::VerticalLeft);
        EXPECT_EQ(prefs().GetString(K::VerticalLeft), c.expected);
        EXPECT_EQ(game().droneCommandInput->Joystick_Vertical_Left, c.expected);  // at once, no respawn needed
    }
}

TEST_F(Calibration, CenteredRenewsTheBaselineAndAssignsNothing) {
    // A stick resting off centre: only movement away from the rest counts after "Centered".
    Axes({{4, 0.5f}, {6, 0.1f}});
    const std::string before = prefs().GetString(K::HorizontalRight);
    settings().GetActiveJoystickAxis("Centered");
    EXPECT_EQ(prefs().GetString(K::HorizontalRight), before);
    // Axis 6 has moved 0.35 since "Centered" and axis 4 not at all, although 4 still reads higher.
    Axes({{4, 0.5f}, {6, 0.45f}});
    settings().GetActiveJoystickAxis(K::HorizontalRight);
    EXPECT_EQ(prefs().GetString(K::HorizontalRight), "Joystick 6");
}

TEST_F(Calibration, TestKnobsShowTheRawInvertedSticks) {
    Transform& left = settings().TestJoystickLeft->GetTransform();
    Transform& anchor = settings().TestJoystickAnchorLeft->GetTransform();
    const Vector3 rest = left.GetPosition();
    const float travel = std::fabs(anchor.GetPosition().x - rest.x);
    // With no travel, a knob that never moved would pass the check below.
    ASSERT_GT(travel, 10.0f);
    prefs().SetString(K::VerticalLeft, "Joystick 2");
    prefs().SetInt(K::VerticalLeftInverted, -1);
    Axes({{2, 1.0f}});
    settings().isTestingJoysticks(true);
    Frames(1);
    EXPECT_NEAR(left.GetPosition().y, rest.y - travel, 1e-3f);  // inverted: throttle up, knob down
    settings().isTestingJoysticks(false);
    EXPECT_EQ(left.GetPosition(), rest);
}

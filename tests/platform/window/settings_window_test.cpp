#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "WindowFixture.h"
#include "content/GameContent.h"
#include "flight/DroneCommandInput.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/store/Preferences.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "profile/PrefKeys.h"
#include "scene/Game.h"
#include "settings/SettingsController.h"
#include "support/VirtualGamepad.h"

using namespace qd;
using namespace qd::testing_window;
namespace K = qd::PrefKeys;

namespace {

// The settings window and the gamepad calibration page in a real window, used with the mouse.
class SettingsWindow : public WindowTest {
protected:
    void Start() {
        app->GetDevice().SetToday(15);
        RegisterGame(*app, std::string(QD_SOURCE_DIR) + "/content");
        Open(1280, 720);
        ASSERT_TRUE(app->LoadScene("Field"));
        Frames(3);
    }
    Scene& scene() { return *app->GetActiveScene(); }
    Game& game() { return *scene().Find("Canvas")->GetComponent<Game>(); }
    SettingsController& settings() { return *game().Settings; }
};

}  // namespace

TEST_F(SettingsWindow, DraggingASliderStoresTheValueAndShowsIt) {
    Start();
    Click("Settings Button");
    ASSERT_TRUE(scene().Find("Settings Window")->IsActiveInHierarchy());
    Slider& throttle = *settings().SliderThrottle;
    const Rect track = throttle.GetGameObject().GetComponent<RectTransform>()->GetScreenRect();
    // Press at the left of the track and drag three quarters of the way along it.
    const float y = track.y + track.height * 0.5f;
    Vector2 at = WindowPoint({track.x + 2.0f, y});
    inject->MouseDown(at.x, at.y);
    Frames(1);
    for (int i = 1; i <= 6; ++i) {
        at = WindowPoint({track.x + track.width * 0.75f * static_cast<float>(i) / 6.0f, y});
        inject->MouseMove(at.x, at.y);
        Frames(1);
    }
    inject->MouseUp(at.x, at.y);
    Frames(1);
    const float expected = throttle.minValue + 0.75f * (throttle.maxValue - throttle.minValue);
    EXPECT_NEAR(app->GetPreferences().GetFloat(K::SliderThrottle), expected, 0.05f);
    char shown[16];
    std::snprintf(shown, sizeof shown, "%.1f", static_cast<double>(app->GetPreferences().GetFloat(K::SliderThrottle)));
    EXPECT_EQ(settings().TextThrottle->GetText(), shown);
}

TEST_F(SettingsWindow, AGamepadCalibratedThroughThePageStoresItsAxes) {
    VirtualGamepad pad(6);
    ASSERT_TRUE(pad.IsPluggedIn());
    Start();
    app->GetPreferences().SetInt(K::ToggleScreenJoystick, 1);
    settings().UpdateSettingsWindow(1);  // the gamepad is chosen: the calibration button shows
    Frames(1);
    Click("Calibrate Gamepad");
    ASSERT_TRUE(scene().Find("Calibration Page")->IsActiveInHierarchy());
    // The throttle stick rests low on this pad; centred is where the sticks rest.
    for (int a = 0; a < 6; ++a) pad.SetAxis(a, a == 1 ? -0.9f : 0.0f);
    Frames(2);
    Click("Centered Button");
    struct Step {
        int axis;
        float value;
        const char* button;
        std::string_view key;
        const char* expected;
    };
    const Step steps[] = {{1, 0.8f, "Assign Throttle", K::VerticalLeft, "Joystick 2"},
                          {0, -0.7f, "Assign Yaw", K::HorizontalLeft, "Joystick 1"},
                          {4, 0.9f, "Assign Pitch", K::VerticalRight, "Joystick 5"},
                          {3, 0.6f, "Assign Roll", K::HorizontalRight, "Joystick 4"}};
    for (const Step& s : steps) {
        for (int a = 0; a < 6; ++a) pad.SetAxis(a, a == 1 ? -0.9f : 0.0f);
        pad.SetAxis(s.axis, s.value);
        Frames(2);
        Click(s.button);
        EXPECT_EQ(app->GetPreferences().GetString(s.key), s.expected) << s.button;
    }
    EXPECT_EQ(game().droneCommandInput->Joystick_Vertical_Left, "Joystick 2");
}

// The camera page opened with the mouse over the window's side: the field of view and the lens,
// each changed by a click, stored at once and shown on the flying drone's picture.
TEST_F(SettingsWindow, TheCameraPageWidensAndBendsThePilotsLens) {
    Start();
    Click("Settings Button");
    Click("Camera Page Button");
    ASSERT_TRUE(scene().Find("Camera Page")->IsActiveInHierarchy());
    Slider& view = *scene().Find("Field Of View Slider")->GetComponent<Slider>();
    const Rect track = view.GetGameObject().GetComponent<RectTransform>()->GetScreenRect();
    const Vector2 at = WindowPoint({track.x + track.width - 1.0f, track.y + track.height * 0.5f});
    inject->MouseDown(at.x, at.y);
    Frames(1);
    inject->MouseUp(at.x, at.y);
    Frames(1);
    EXPECT_NEAR(app->GetPreferences().GetFloat(K::SliderFieldOfView), 130.0f, 0.6f);
    EXPECT_EQ(scene().Find("Field Of View Value")->GetComponent<Text>()->GetText(), "130\u00b0");
    Click("Lens Toggle");
    EXPECT_EQ(app->GetPreferences().GetInt(K::ToggleLens), 1);
    const auto picture = Capture();
    ASSERT_NE(picture, nullptr);
    const auto file = std::filesystem::temp_directory_path() / "quadrift-window" / "settings-camera-page.png";
    std::filesystem::create_directories(file.parent_path());
    EXPECT_TRUE(picture->SavePng(file));
}

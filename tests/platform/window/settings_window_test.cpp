/*
 * Opens the real game scene in a window and works its settings with injected mouse input and a
 * virtual gamepad. Start brings up the game, Click and Drag act on elements by their place on the
 * screen, and Frames lets the game take in what was injected. Results are then read from the
 * stored preferences, the texts in the window, the audio mix or a captured picture. The
 * parameterised fixtures repeat the layout checks on a wide, a small and an upright screen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "WindowFixture.h"
#include "content/GameContent.h"
#include "flight/DroneCommandInput.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Graphic.h"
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
    // The game is registered before the window opens and the scene is loaded after it. Preferences
    // a test writes before calling Start are therefore already in place when the scene loads.
    // ASSERT_TRUE returns from the function it stands in, which is why this helper returns void.
    void Start(int width = 1280, int height = 720) {
        app->GetDevice().SetToday(15);
        RegisterGame(*app, std::string(QD_SOURCE_DIR) + "/content");
        Open(width, height);
        ASSERT_TRUE(app->LoadScene("Field"));
        Frames(3);
    }
    // Presses the slider's track at its left end and drags `share` of the way along it.
    void Drag(Slider& slider, float share) {
        // The rect is in screen pixels counted from the bottom left, while injected mouse events
        // take window coordinates, so each point goes through WindowPoint. The press lands two
        // pixels inside the track, because a point on the very edge could miss it.
        const Rect track = slider.GetGameObject().GetComponent<RectTransform>()->GetScreenRect();
        const float y = track.y + track.height * 0.5f;
        Vector2 at = WindowPoint({track.x + 2.0f, y});
        inject->MouseDown(at.x, at.y);
        Frames(1);
        // Six moves with a frame after each make a real drag rather than one jump. On a track 240
        // wide starting at x 100, a share of 0.75 visits 130, 160 and so on up to 280.
        for (int i = 1; i <= 6; ++i) {
            at = WindowPoint({track.x + track.width * share * static_cast<float>(i) / 6.0f, y});
            inject->MouseMove(at.x, at.y);
            Frames(1);
        }
        // `at` still holds the last point of the drag, so letting go does not move the value
        // again.
        inject->MouseUp(at.x, at.y);
        Frames(1);
    }
    std::shared_ptr<Texture> Shot(const std::string& name) {
        auto shot = Capture();
        // The picture is written to disk only when the variable names a directory. The capture is
        // returned either way, null included, so callers that look at it assert it first.
        if (const char* dir = std::getenv("QUADRIFT_SHOTS_DIR"); dir && shot)
            shot->SavePng(std::string(dir) + "/" + name + ".png");
        return shot;
    }
    // False both for an inactive object and for a name not in the scene, so a misspelt name would
    // satisfy EXPECT_FALSE. The page names are for that reason also expected to be shown at
    // another point of the same test.
    bool Shown(const char* name) {
        const GameObject* o = scene().Find(name);
        return o && o->IsActiveInHierarchy();
    }
    // The active scene is looked up on each call instead of being kept, so these accessors need
    // Start to have loaded the scene first.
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
    Drag(throttle, 0.75f);
    // The track maps linearly onto the slider's range: with a range of 0 to 4, a share of 0.75
    // would give 3.
    const float expected = throttle.minValue + 0.75f * (throttle.maxValue - throttle.minValue);
    EXPECT_NEAR(app->GetPreferences().GetFloat(K::SliderThrottle), expected, 0.05f);
    char shown[16];
    // The text is built from the stored value and not from `expected`, since the drag only has to
    // land near its target while the window must show exactly what was stored.
    std::snprintf(shown, sizeof shown, "%.1f", static_cast<double>(app->GetPreferences().GetFloat(K::SliderThrottle)));
    EXPECT_EQ(settings().TextThrottle->GetText(), shown);
}

TEST_F(SettingsWindow, AGamepadCalibratedThroughThePageStoresItsAxes) {
    // The pad is plugged in before the window opens, so it is there from the game's first frame.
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
    // Axes count from 0 here but the stored names count from 1, so axis 4 is stored as "Joystick
    // 5". Yaw is pushed the negative way to show that the direction does not matter for picking
    // the axis.
    const Step steps[] = {{1, 0.8f, "Assign Throttle", K::VerticalLeft, "Joystick 2"},
                          {0, -0.7f, "Assign Yaw", K::HorizontalLeft, "Joystick 1"},
                          {4, 0.9f, "Assign Pitch", K::VerticalRight, "Joystick 5"},
                          {3, 0.6f, "Assign Roll", K::HorizontalRight, "Joystick 4"}};
    for (const Step& s : steps) {
        // All axes return to rest before the next push, so exactly one is away from its rest at
        // each click. Without this the throttle, left at 0.8 by the first step, would compete with
        // the yaw stick in the second.
        for (int a = 0; a < 6; ++a) pad.SetAxis(a, a == 1 ? -0.9f : 0.0f);
        pad.SetAxis(s.axis, s.value);
        Frames(2);
        Click(s.button);
        EXPECT_EQ(app->GetPreferences().GetString(s.key), s.expected) << s.button;
    }
    // The running flight input has to carry the new name as well, without the scene being loaded
    // again.
    EXPECT_EQ(game().droneCommandInput->Joystick_Vertical_Left, "Joystick 2");
}

namespace {

struct ScreenSize {
    int width, height;
    const char* name;
};

// The comparisons are strict, so rects that merely touch do not overlap: one ending at x 10 and
// one starting there give 10 < 10, which is false.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
// Half a pixel of slack absorbs rounding in the layout: over a rect whose top is at 150, a
// neighbour starting at 149.5 still counts as above and one at 149 does not.
bool Above(const Rect& lower, const Rect& upper) { return upper.y >= lower.y + lower.height - 0.5f; }
bool Bright(Color c) { return Luma(c) > 0.7f; }

class SettingsPagesOn : public SettingsWindow, public ::testing::WithParamInterface<ScreenSize> {};

}  // namespace

// The tabs bring each page to the front alone, mark the one shown, and every page fits between
// the tabs and the presets at the bottom edge.
TEST_P(SettingsPagesOn, EachTabShowsItsPageAndHidesTheOther) {
    const ScreenSize size = GetParam();
    Start(size.width, size.height);
    Click("Settings Button");
    Frames(2);
    ASSERT_TRUE(Shown("Settings Window"));
    EXPECT_TRUE(Shown("Settings Page Flight"));
    EXPECT_FALSE(Shown("Settings Page Sound"));
    const auto flight = Shot(std::string("settings_flight_") + size.name);
    ASSERT_TRUE(flight);
    // The two tabs are compared within one picture, so the test needs no fixed colour, only that
    // the chosen tab is clearly bluer than the other.
    const auto tabBlue = [&](const Texture& shot, const char* tab) { return Mean(shot, RectOf(tab)).b; };
    EXPECT_GT(tabBlue(*flight, "Settings Tab Flight"), tabBlue(*flight, "Settings Tab Sound") + 0.1f);

    // These rects are taken once and used again for the Sound page below, which holds because the
    // tabs and the bottom buttons keep their places on every page tested.
    const Rect tabs = RectOf("Settings Tab Flight");
    const Rect bottom[] = {RectOf("Preset Pro"), RectOf("Open Wizard")};
    for (const char* row : {"Flight Mode", "Invert Pitch", "Drone", "Default Keys"}) {
        EXPECT_TRUE(Above(RectOf(row), tabs)) << row << " runs under the tabs";
        for (const Rect& b : bottom) EXPECT_TRUE(Above(b, RectOf(row))) << row << " runs into the bottom buttons";
    }

    Click("Settings Tab Sound");
    Frames(2);
    EXPECT_FALSE(Shown("Settings Page Flight"));
    EXPECT_TRUE(Shown("Settings Page Sound"));
    EXPECT_FALSE(Shown("Flight Mode"));
    EXPECT_TRUE(Shown("Master Volume"));
    EXPECT_TRUE(Shown("Preset Pro")) << "the presets stay at the bottom edge of every page";
    const auto sound = Shot(std::string("settings_sound_") + size.name);
    ASSERT_TRUE(sound);
    EXPECT_GT(tabBlue(*sound, "Settings Tab Sound"), tabBlue(*sound, "Settings Tab Flight") + 0.1f);
    for (const char* row : {"Master Volume", "Frame Rate Now"}) {
        EXPECT_TRUE(Above(RectOf(row), tabs)) << row;
        for (const Rect& b : bottom) EXPECT_TRUE(Above(b, RectOf(row))) << row;
    }
    // The captions of the page are drawn: its rows are not blank.
    EXPECT_GT(Share(*sound, RectOf("Master Volume Caption"), Bright), 0.03f);

    Click("Settings Tab Flight");
    Frames(1);
    EXPECT_TRUE(Shown("Settings Page Flight"));
    EXPECT_FALSE(Shown("Settings Page Sound"));
}

INSTANTIATE_TEST_SUITE_P(Screens, SettingsPagesOn,
                         ::testing::Values(ScreenSize{1280, 720, "1280x720"}, ScreenSize{800, 600, "800x600"},
                                           ScreenSize{720, 1280, "portrait"}),
                         [](const ::testing::TestParamInfo<ScreenSize>& p) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ from each other; these come out as Landscape1280,
                             // Landscape800 and Portrait720.
                             return std::string(p.param.width > p.param.height ? "Landscape" : "Portrait") +
                                    std::to_string(p.param.width);
                         });

// The page's controls store at once and are heard at once; the line under them counts the
// frames the game draws.
TEST_F(SettingsWindow, TheSoundPageStoresAndAppliesEachControlAtOnce) {
    Start();
    Click("Settings Button");
    Click("Settings Tab Sound");
    Frames(40);
    EXPECT_EQ(settings().TextMasterVolume->GetText(), "100") << "a fresh profile hears everything";
    EXPECT_EQ(scene().Find("Frame Rate Now Value")->GetComponent<Text>()->GetText(), "60");

    Drag(*settings().SliderMotorsVolume, 0.4f);
    const float motors = app->GetPreferences().GetFloat(K::SoundMotorsVolume);
    EXPECT_NEAR(motors, 0.4f, 0.05f);
    EXPECT_FLOAT_EQ(app->GetAudio().GetMix().motors, motors);
    // Rounding matters here: a volume stored as a hair under 0.4 becomes 40, where a plain cast
    // would cut it to 39.
    EXPECT_EQ(settings().TextMotorsVolume->GetText(), std::to_string(static_cast<int>(std::lround(motors * 100.0f))));
    // Moving the motors slider must leave the master volume alone.
    EXPECT_FLOAT_EQ(app->GetAudio().GetMix().master, 1.0f);

    Click("Mute Toggle");
    EXPECT_EQ(app->GetPreferences().GetInt(K::SoundMuted), 1);
    EXPECT_TRUE(app->GetAudio().GetMix().muted);
    Click("Mute Toggle");
    // Off is stored as -1 and not 0, so a preference that was never written stays distinct from
    // one switched off.
    EXPECT_EQ(app->GetPreferences().GetInt(K::SoundMuted), -1);
    EXPECT_FALSE(app->GetAudio().GetMix().muted);
}

// Off by default; switched on in the window, the frames a second show in their corner while
// flying, and switched off they go.
TEST_F(SettingsWindow, TheFrameRateReadOutShowsWhileFlyingOnlyWhenSwitchedOn) {
    Start();
    Frames(40);
    EXPECT_FALSE(Shown("Frame Rate"));
    Click("Settings Button");
    Click("Settings Tab Sound");
    Click("Frame Rate Toggle");
    EXPECT_EQ(app->GetPreferences().GetInt(K::ShowFrameRate), 1);
    Click("Close Settings");
    Frames(40);
    ASSERT_TRUE(Shown("Frame Rate"));
    EXPECT_EQ(scene().Find("Frame Rate Number")->GetComponent<Text>()->GetText(), "60");
    const auto on = Shot("frame_rate_on");
    ASSERT_TRUE(on);
    EXPECT_GT(Share(*on, RectOf("Frame Rate Number"), Bright), 0.03f);

    Click("Settings Button");
    // The Sound tab is not clicked again: the window is expected to reopen on the page it was
    // closed on, or this click would not find the toggle.
    Click("Frame Rate Toggle");
    Click("Close Settings");
    Frames(2);
    EXPECT_EQ(app->GetPreferences().GetInt(K::ShowFrameRate), -1);
    EXPECT_FALSE(Shown("Frame Rate"));
}

namespace {

class FrameRateOn : public SettingsWindow, public ::testing::WithParamInterface<ScreenSize> {};

}  // namespace

// The read-out's corner covers no instrument, button or stick.
TEST_P(FrameRateOn, TheReadOutCoversNothingOfTheFlyingScreen) {
    const ScreenSize size = GetParam();
    // Written before Start, so the read-out is already switched on when the scene loads.
    app->GetPreferences().SetInt(K::ShowFrameRate, 1);
    Start(size.width, size.height);
    Frames(40);
    ASSERT_TRUE(Shown("Frame Rate"));
    Shot(std::string("frame_rate_") + size.name);
    const Rect readout = RectOf("Frame Rate");
    GameObject& gaming = *scene().Find("Gaming");
    int looked = 0;
    for (const Graphic* g : gaming.GetComponentsInChildren<Graphic>()) {
        const GameObject& o = g->GetGameObject();
        if (!o.IsActiveInHierarchy()) continue;
        bool own = false;
        // Walks from the element up to the root. The read-out's own parts lie inside its rect and
        // would otherwise be reported as covered by it.
        for (const Transform* t = &o.GetTransform(); t; t = t->GetParent())
            own = own || t->GetGameObject().GetName() == "Frame Rate";
        if (own) continue;
        ++looked;
        EXPECT_FALSE(Overlap(readout, o.GetComponent<RectTransform>()->GetScreenRect())) << o.GetName();
    }
    // Guards against an empty pass: if the names or the scene changed so that nothing was
    // compared, the loop alone would still succeed.
    EXPECT_GT(looked, 10);
}

INSTANTIATE_TEST_SUITE_P(Screens, FrameRateOn,
                         ::testing::Values(ScreenSize{1280, 720, "1280x720"}, ScreenSize{800, 600, "800x600"},
                                           ScreenSize{720, 1280, "portrait"}),
                         [](const ::testing::TestParamInfo<ScreenSize>& p) {
                             return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });
// The camera page opened with the mouse over the window's side: the field of view and the lens,
// each changed by a click, stored at once and shown on the flying drone's picture.
TEST_F(SettingsWindow, TheCameraPageWidensAndBendsThePilotsLens) {
    Start();
    Click("Settings Button");
    Click("Settings Tab Graphics");
    ASSERT_TRUE(scene().Find("Camera Page")->IsActiveInHierarchy());
    Slider& view = *scene().Find("Field Of View Slider")->GetComponent<Slider>();
    const Rect track = view.GetGameObject().GetComponent<RectTransform>()->GetScreenRect();
    // One pixel inside the right end: a press there, without any drag, must already take the
    // slider to about its maximum of 130.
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

/*
 * Tests the settings from the store to the window, the sticks and the drone. Most tests write a
 * preference or press a control, let the change through, and then read what the window shows, what
 * the virtual axes hold and how the drone flies. Two rules of order run through them: the window
 * shows a preset at once, while the drone takes its settings at its next spawn, which
 * ReturnToDrones brings about; and a control mode written to the store reaches the sticks through
 * ControlVoid. The drone, sticks, axes and preferences are shared within a test, so several steps
 * depend on the state the step before left.
 */
#include <gtest/gtest.h>

#include <functional>

#include "controls/OnScreenStick.h"
#include "controls/StickTouchArea.h"
#include "i18n/RuntimeStrings.h"
#include "i18n/Translator.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextPicture.h"
#include "platform/ui/Toggle.h"
#include "profile/PrefKeys.h"
#include "settings/SettingsController.h"
#include "support/GameFixture.h"

using namespace qd;
using qd::testing::GameFixture;
namespace K = qd::PrefKeys;

namespace {

// Each test begins with the scene started and one frame run. The accessors ask game() again at
// each call, so after LoadScene they lead to the new scene's objects; a reference taken before it
// would not.
class Settings : public GameFixture {
protected:
    void SetUp() override {
        Start();
        Frames(1);
    }
    SettingsController& settings() { return *game().Settings; }
    OnScreenStick& left() { return *game().LeftScreenJoystick; }
    OnScreenStick& right() { return *game().RightScreenJoystick; }
    VirtualAxisRegistry& axes() { return app.GetVirtualAxes(); }
    // `h` and `v` are parts of the stick's travel, measured from its rest: with a travel of 87
    // pixels, 0.5 puts the finger 43.5 pixels to the right. The stick stays there until Release.
    void Drag(OnScreenStick& stick, float h, float v) {
        PointerEventData e;
        e.position = {stick.RestPosition().x + h * stick.TravelPixels(),
                      stick.RestPosition().y + v * stick.TravelPixels()};
        stick.OnDrag(e);
    }
    // The scene again on a device in `language`, the sticks in layout 1.
    void StartInLayoutOne(SystemLanguage language) {
        // The language is set before the scene loads, so that its texts and stick pictures are
        // chosen for it.
        app.GetDevice().SetLanguage(language);
        app.LoadScene("Field");
        Frames(2);
        prefs().SetInt(K::Control, 1);
        // A step of 0 keeps the stored layout and applies it to the sticks and captions.
        controls().ControlVoid(0);
    }
    // Lifts the finger exactly where the knob stands, so the release itself adds no movement and
    // what follows is the stick's own return or lack of it.
    void Release(OnScreenStick& stick) {
        PointerEventData e;
        const Vector3 at = stick.GetTransform().GetPosition();
        e.position = {at.x, at.y};
        stick.OnPointerUp(e);
    }
};

}  // namespace

TEST_F(Settings, PresetColumnsAndWhatTheyLeaveAlone) {
    // Set to 1 because the Default column stores -1 for both: a preset that wrongly touched them
    // would show.
    prefs().SetInt(K::ToggleStableAcro, 1);
    prefs().SetInt(K::ToggleScreenJoystick, 1);
    // Pro goes first to leave a throttle of 4.8 and both throttle toggles at -1, all of which
    // Beginner has to replace.
    settings().ProValues();
    settings().BeginnerValues();
    EXPECT_FLOAT_EQ(prefs().GetFloat(K::SliderThrottle), 1.7f);
    EXPECT_FLOAT_EQ(prefs().GetFloat(K::SliderCameraTilt), 10.0f);
    EXPECT_EQ(prefs().GetInt(K::ToggleThrottleMapping), 1);
    EXPECT_EQ(prefs().GetInt(K::ToggleThrottleReturn), 1);
    EXPECT_EQ(prefs().GetInt(K::ToggleStableAcro), 1);  // Beginner leaves the flight mode
    EXPECT_EQ(prefs().GetInt(K::ToggleScreenJoystick), 1);
    settings().DefaultValues();
    EXPECT_EQ(prefs().GetInt(K::ToggleStableAcro), -1);
    EXPECT_EQ(prefs().GetInt(K::ToggleScreenJoystick), -1);
    EXPECT_FLOAT_EQ(prefs().GetFloat(K::SliderCameraTilt), 20.0f);

    // Each column as stored, as the window shows it at once, and as the drone flies it from its
    // next spawn: a preset that only wrote the store would leave the window showing the column
    // before, and a value the slider's range or the transfer to the drone clamps would fly as
    // something else than the column says.
    struct Column {
        const char* name;
        // A pointer to the preset's method lets one loop run all four through the same controller.
        void (SettingsController::*apply)();
        float throttle, rotation, tilt;
        // Toggles as stored: 1 is on and -1 is off.
        int mapping, tiltStable, ret;
        // Throttle and rotation are shown with one decimal, the tilt with none.
        const char *throttleShown, *rotationShown, *tiltShown;
    };
    // In an order where each column differs from the one before it in what is shown.
    const Column columns[] = {
        {"Default", &SettingsController::DefaultValues, 1.7f, 1, 20, 1, 1, -1, "1.7", "1.0", "20"},
        {"Pro", &SettingsController::ProValues, 4.8f, 2, 35, -1, -1, -1, "4.8", "2.0", "35"},
        {"Beginner", &SettingsController::BeginnerValues, 1.7f, 1, 10, 1, 1, 1, "1.7", "1.0", "10"},
        {"Amateur", &SettingsController::AmateurValues, 3, 1.5f, 30, 1, -1, -1, "3.0", "1.5", "30"}};
    for (const Column& c : columns) {
        (settings().*c.apply)();
        EXPECT_FLOAT_EQ(prefs().GetFloat(K::SliderThrottle), c.throttle);
        for (auto key : {K::SliderPitch, K::SliderRoll, K::SliderYaw})
            EXPECT_FLOAT_EQ(prefs().GetFloat(key), c.rotation);
        EXPECT_FLOAT_EQ(prefs().GetFloat(K::SliderCameraTilt), c.tilt);
        // The curve, the drag and the four inversions are the same in all columns, so they stand
        // here and not in the table.
        EXPECT_FLOAT_EQ(prefs().GetFloat(K::SliderCurveKey1), -0.03f);
        EXPECT_FLOAT_EQ(prefs().GetFloat(K::SliderCurveKey2), 1.819535f);
        EXPECT_FLOAT_EQ(prefs().GetFloat(K::SliderAngularDragAmount), 23.0f);
        EXPECT_EQ(prefs().GetInt(K::ToggleThrottleMapping), c.mapping);
        EXPECT_EQ(prefs().GetInt(K::ToggleThrottleTiltStable), c.tiltStable);
        EXPECT_EQ(prefs().GetInt(K::ToggleThrottleReturn), c.ret);
        for (auto key :
             {K::HorizontalLeftInverted, K::HorizontalRightInverted, K::VerticalLeftInverted, K::VerticalRightInverted})
            EXPECT_EQ(prefs().GetInt(key), 1);
        // No frame has run since the preset was applied, so the window must have been refreshed by
        // the preset itself.
        EXPECT_FLOAT_EQ(settings().SliderThrottle->GetValue(), c.throttle) << c.name;
        EXPECT_EQ(TextOf(settings().TextThrottle), c.throttleShown);
        for (const Ref<Text>& text : {settings().TextPitch, settings().TextRoll, settings().TextYaw})
            EXPECT_EQ(TextOf(text), c.rotationShown) << c.name;
        EXPECT_EQ(TextOf(settings().TextCameraTilt), c.tiltShown);
        EXPECT_EQ(settings().ToggleThrottleMapping->IsOn(), c.mapping == 1) << c.name;
        EXPECT_EQ(settings().ToggleThrottleTiltStable->IsOn(), c.tiltStable == 1) << c.name;
        EXPECT_EQ(settings().ToggleThrottleReturn->IsOn(), c.ret == 1) << c.name;
        // The drone reads the store as it spawns; without this it would still fly the column
        // before.
        game().ReturnToDrones();
        EXPECT_FLOAT_EQ(dc().throttle, c.throttle) << c.name;
        EXPECT_FLOAT_EQ(dc().maxPitchForce, c.rotation) << c.name;
        EXPECT_FLOAT_EQ(dc().maxrotForce, c.rotation) << c.name;
        EXPECT_FLOAT_EQ(dc().maxRotateForce, c.rotation) << c.name;
        // The camera tilts by a negative angle, which reads back between 0 and 360: a tilt of 20
        // is 340.
        EXPECT_NEAR(cameras().CamerasSet[2]->GetTransform().GetLocalEulerAngles().x, 360.0f - c.tilt, 1e-3f) << c.name;
    }
}

TEST_F(Settings, SettingsReachTheDroneAtTheNextSpawn) {
    prefs().SetInt(K::ToggleStableAcro, 1);
    prefs().SetFloat(K::SliderCameraTilt, 35.0f);
    prefs().SetFloat(K::SliderThrottle, 4.8f);
    prefs().SetString(K::VerticalLeft, "Joystick 3");
    EXPECT_EQ(dc().flightMode, DroneController::FlightMode::Stable);  // not before the respawn
    // Turned on all three axes, so the spawn must clear the other two and not just set the tilt.
    // With 35 stored, x becomes 360 - 35 = 325.
    cameras().CamerasSet[2]->GetTransform().SetLocalEulerAngles({5, 6, 7});
    game().ReturnToDrones();
    EXPECT_EQ(dc().flightMode, DroneController::FlightMode::Acro);
    EXPECT_FLOAT_EQ(dc().throttle, 4.8f);
    EXPECT_EQ(game().droneCommandInput->Joystick_Vertical_Left, "Joystick 3");
    const Vector3 e = cameras().CamerasSet[2]->GetTransform().GetLocalEulerAngles();
    EXPECT_NEAR(e.x, 325.0f, 1e-3f);
    EXPECT_NEAR(e.y, 0.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    // Only exactly 1 selects acro.
    prefs().SetInt(K::ToggleStableAcro, -1);
    game().ReturnToDrones();
    EXPECT_EQ(dc().flightMode, DroneController::FlightMode::Stable);
}

TEST_F(Settings, TheInputCurveShapesEveryStickAndKeepsItsSign) {
    struct Case {
        float k1, k2, raw, shaped;
    };
    // The expected values follow a cubic from 0 to 1 whose slopes at its ends are k1 and k2. For
    // 0.2 and 1.54 at 0.5 that is 0.125 * 0.2 + 0.5 - 0.125 * 1.54 = 0.3325, and slopes of 1 and 1
    // give a straight line. A negative input is shaped by its size and gets its sign back. At 0.02
    // the last curve dips about 0.0001 below zero, which the tolerance takes as 0.
    const Case cases[] = {{1, 1, 0.5f, 0.5f},
                          {1, 1, -0.5f, -0.5f},
                          {1, 1, 0.0f, 0.0f},
                          {0.2f, 1.54f, 0.5f, 0.3325f},
                          {0.2f, 1.54f, 1.0f, 1.0f},
                          {-0.03f, 1.819535f, 0.02f, 0.0f},
                          {-0.03f, 1.819535f, -0.5f, -0.2688f}};
    for (const Case& c : cases) {
        prefs().SetFloat(K::SliderCurveKey1, c.k1);
        prefs().SetFloat(K::SliderCurveKey2, c.k2);
        game().ReturnToDrones();
        Drag(right(), c.raw, 0.0f);  // mode 1: right stick horizontal is roll
        // The frame carries the axis value through the curve to the drone.
        Frames(1);
        EXPECT_NEAR(dc().Horizontal_AD, c.shaped, 1e-3f) << c.k1 << " " << c.raw;
    }
}

TEST_F(Settings, GamepadAxesWithTheirInversion) {
    // Here 1 means the gamepad flies and the sticks on the screen are put away.
    prefs().SetInt(K::ToggleScreenJoystick, 1);
    prefs().SetString(K::VerticalRight, "Joystick 2");
    prefs().SetInt(K::VerticalRightInverted, -1);
    // Slopes of 1 leave the input unshaped, so only the inversion acts: 0.5 * -1 = -0.5.
    prefs().SetFloat(K::SliderCurveKey1, 1.0f);
    prefs().SetFloat(K::SliderCurveKey2, 1.0f);
    game().ReturnToDrones();
    input->SetAxis("Joystick 2", 0.5f);
    Frames(1);
    EXPECT_NEAR(dc().Vertical_WS, -0.5f, 1e-5f);
    // An absent inversion key silences its axis.
    prefs().DeleteAll();
    // The binding is put back and the gamepad axis still stands at 0.5, so there is an input to
    // silence. The change is felt in the next frame, without a respawn.
    prefs().SetString(K::VerticalRight, "Joystick 2");
    Frames(1);
    EXPECT_EQ(dc().Vertical_WS, 0.0f);
}

TEST_F(Settings, FourControlModesPutTheCommandsOnTheirSticks) {
    // With return on, the throttle springs to the centre on release and carries nothing into the
    // next mode.
    prefs().SetInt(K::ToggleThrottleReturn, 1);
    prefs().SetFloat(K::SliderCurveKey1, 1.0f);
    prefs().SetFloat(K::SliderCurveKey2, 1.0f);
    struct Mode {
        int mode;
        const char *leftH, *leftV, *rightH, *rightV;
    };
    // IK sits on the left stick in modes 1 and 3 and on the right in 2 and 4; RotateLeftRight is
    // on the left in 1 and 4 and on the right in 2 and 3.
    const Mode modes[] = {{1, "RotateLeftRight", "IK", "TiltLeftRight", "ForwardBackward"},
                          {2, "TiltLeftRight", "ForwardBackward", "RotateLeftRight", "IK"},
                          {3, "TiltLeftRight", "IK", "RotateLeftRight", "ForwardBackward"},
                          {4, "RotateLeftRight", "ForwardBackward", "TiltLeftRight", "IK"}};
    for (const Mode& m : modes) {
        // Step through the modes with the button, as a player does mid-flight.
        prefs().SetInt(K::Control, m.mode == 1 ? 4 : m.mode - 1);
        // Starts from the mode before and steps by one. Mode 1 is reached from 4, which checks
        // that the count wraps round.
        controls().ControlVoid(1);
        ASSERT_EQ(prefs().GetInt(K::Control), m.mode);
        EXPECT_EQ(left().horizontalAxisName, m.leftH);
        EXPECT_EQ(left().verticalAxisName, m.leftV);
        EXPECT_EQ(right().horizontalAxisName, m.rightH);
        EXPECT_EQ(right().verticalAxisName, m.rightV);
        // Four different values, so two commands swapped between the sticks could not pass for
        // each other.
        Drag(left(), 0.5f, 0.25f);
        Drag(right(), -0.75f, 1.0f);
        EXPECT_FLOAT_EQ(axes().GetValue(m.leftH), 0.5f) << m.mode;
        EXPECT_FLOAT_EQ(axes().GetValue(m.leftV), 0.25f) << m.mode;
        EXPECT_FLOAT_EQ(axes().GetValue(m.rightH), -0.75f) << m.mode;
        EXPECT_FLOAT_EQ(axes().GetValue(m.rightV), 1.0f) << m.mode;
        Release(left());
        Release(right());
    }
}

TEST_F(Settings, TheRegistryKeepsTheFirstRegistrationOfAName) {
    auto first = std::make_shared<VirtualAxis>("IK");
    auto second = std::make_shared<VirtualAxis>("IK");
    VirtualAxisRegistry registry;
    EXPECT_TRUE(registry.Register(first));
    EXPECT_FALSE(registry.Register(second));
    // The refused axis can still be moved, but the registry reads the first one, which stands at
    // 0.
    second->Update(1.0f);
    EXPECT_EQ(registry.GetValue("IK"), 0.0f);
    registry.Unregister("IK");
    // An unknown name reads 0, just like a resting axis; only Exists tells them apart.
    EXPECT_EQ(registry.GetValue("IK"), 0.0f);
    EXPECT_FALSE(registry.Exists("IK"));

    // A new scene's sticks find their names held by the last scene's axes; the spawn's second
    // mode change clears them.
    app.LoadScene("Field");
    Frames(2);
    Drag(right(), 0.4f, 0.0f);
    // Had the old scene's axis kept the name, the drag on the new stick would not show here.
    EXPECT_NEAR(axes().GetValue("TiltLeftRight"), 0.4f, 1e-5f);
}

TEST_F(Settings, ThrottleStickRestsAtTheBottomWithoutReturn) {
    prefs().SetInt(K::ToggleThrottleReturn, -1);
    prefs().SetInt(K::Control, 2);
    controls().ControlVoid(0);
    // Without return the throttle rests at the bottom, so it gives no thrust before it is touched.
    // RestPosition stays the centre of the ring, and the knob hangs one full travel below it.
    EXPECT_FLOAT_EQ(axes().GetValue("IK"), -1.0f);
    EXPECT_FLOAT_EQ(right().GetTransform().GetPosition().y, right().RestPosition().y - right().TravelPixels());
    Drag(right(), 0.5f, 0.3f);
    Release(right());
    // Only the throttle keeps its place on release; the other axis of the same stick goes from 0.5
    // back to 0.
    EXPECT_FLOAT_EQ(axes().GetValue("IK"), 0.3f);
    EXPECT_FLOAT_EQ(axes().GetValue("RotateLeftRight"), 0.0f);
    // With return on, the throttle springs back to the centre.
    prefs().SetInt(K::ToggleThrottleReturn, 1);
    prefs().SetInt(K::Control, 1);
    controls().ControlVoid(0);
    Drag(left(), 0.0f, 0.8f);
    Release(left());
    EXPECT_FLOAT_EQ(axes().GetValue("IK"), 0.0f);
}

TEST_F(Settings, TheKnobTravelsInsideItsRingAtEveryScreenSize) {
    struct Case {
        int width, height;
    };
    // Wide, tall and 4:3 screens. The scene is loaded anew at each size, so the sticks are
    // measured from the start.
    for (const Case c : {Case{1280, 720}, Case{720, 1280}, Case{1920, 1080}, Case{1080, 1920}, Case{800, 600}}) {
        app.GetDevice().SetScreenSize(c.width, c.height);
        app.LoadScene("Field");
        Frames(2);
        for (OnScreenStick* stick : {&left(), &right()}) {
            const Rect ring =
                stick->GetTransform().GetParent()->GetGameObject().GetComponent<RectTransform>()->GetScreenRect();
            // Half the knob's width. Travel plus this must equal the ring's radius: at full travel
            // the knob's edge then meets the ring's edge.
            const float knob = 0.5f * stick->GetGameObject().GetComponent<RectTransform>()->GetSize().x;
            EXPECT_NEAR(stick->TravelPixels() + knob, 0.5f * ring.width, 0.01f) << c.width << "x" << c.height;
            // Dragged far out on a diagonal: full deflection on both axes, the knob at the rim.
            PointerEventData e;
            // Far beyond the ring on any of these screens. Both axes must be clamped, each by
            // itself, or a diagonal could not reach full deflection on both.
            e.position = {stick->RestPosition().x + 5000.0f, stick->RestPosition().y - 5000.0f};
            stick->OnDrag(e);
            EXPECT_FLOAT_EQ(stick->Deflection().x, 1.0f);
            EXPECT_FLOAT_EQ(stick->Deflection().y, -1.0f);
            const Vector3 at = stick->GetTransform().GetPosition();
            EXPECT_LE(at.x + knob, ring.x + ring.width + 0.01f);
            EXPECT_GE(at.y - knob, ring.y - 0.01f);
            Release(*stick);
        }
    }
    // At 1280 x 720 the ring is 270 units across and the knob 96.
    app.GetDevice().SetScreenSize(1280, 720);
    app.LoadScene("Field");
    Frames(2);
    // Half of 270 less half of 96: 135 - 48 = 87.
    EXPECT_NEAR(left().TravelPixels(), 87.0f, 0.01f);
}

TEST_F(Settings, AResizedScreenMovesTheRestWithTheRingAndKeepsTheDeflection) {
    prefs().SetInt(K::ToggleThrottleReturn, -1);
    controls().ControlVoid(0);
    // The knob starts off centre, at the bottom, so that a deflection lost in the resize would
    // show.
    ASSERT_FLOAT_EQ(axes().GetValue("IK"), -1.0f);
    app.GetDevice().SetScreenSize(1920, 1080);
    // The same scene goes on; this one frame must be enough for the sticks to notice the new size.
    Frames(1);
    const Rect ring = left().GetTransform().GetParent()->GetGameObject().GetComponent<RectTransform>()->GetScreenRect();
    EXPECT_NEAR(left().RestPosition().x, ring.Center().x, 0.01f);
    EXPECT_NEAR(left().RestPosition().y, ring.Center().y, 0.01f);
    EXPECT_FLOAT_EQ(axes().GetValue("IK"), -1.0f);
    // The deflection is kept as a part of the travel, so the knob has to be placed again from the
    // new rest and the new travel.
    EXPECT_NEAR(left().GetTransform().GetPosition().y, left().RestPosition().y - left().TravelPixels(), 0.01f);
}

TEST_F(Settings, TheTouchAreaMovesTheKnobAsFarAsTheFinger) {
    OnScreenStick& stick = right();
    auto* area = stick.GetTransform().GetParent()->GetGameObject().GetComponent<StickTouchArea>();
    ASSERT_NE(area, nullptr);
    const Vector3 rest = stick.RestPosition();
    PointerEventData e;
    // The finger lands 60 pixels to the right of and 70 below the knob's rest. Touching alone must
    // not make the knob jump there.
    e.position = {rest.x + 60.0f, rest.y - 70.0f};  // away from the knob
    area->OnPointerDown(e);
    EXPECT_FLOAT_EQ(stick.GetTransform().GetPosition().y, rest.y);
    e.position = {rest.x + 60.0f, rest.y - 30.0f};  // 40 pixels up
    area->OnDrag(e);
    // The finger went from -70 to -30, so the knob rises by those 40 pixels. Its x stays at rest,
    // as the finger did not move sideways after landing.
    EXPECT_FLOAT_EQ(stick.GetTransform().GetPosition().y, rest.y + 40.0f);
    EXPECT_FLOAT_EQ(stick.GetTransform().GetPosition().x, rest.x);
}

TEST_F(Settings, LanguagesPickTheirTablesAndCaptions) {
    struct Case {
        SystemLanguage language;
        // The number of the language's column: English 0, Russian 1, Indonesian 2, Portuguese 3.
        // French and German have none and fall back to 0.
        int column;
        // The button's text without its number; the test adds the 2, the layout offered while
        // layout 1 is in use.
        std::string prefix;
    };
    const RuntimeStrings& table = *controls().runtimeStrings;
    const Case cases[] = {
        {SystemLanguage::English, 0, table.English[29]},       {SystemLanguage::Russian, 1, table.Russian[29]},
        {SystemLanguage::Indonesian, 2, table.Indonesian[29]}, {SystemLanguage::Portuguese, 3, table.Portuguese[29]},
        {SystemLanguage::French, 0, table.English[29]},        {SystemLanguage::German, 0, table.English[29]}};
    for (const Case& c : cases) {
        StartInLayoutOne(c.language);
        EXPECT_EQ(TextOf(controls().ControlText), c.prefix + "2");
        EXPECT_EQ(left().LangIndex, c.column);
        ASSERT_TRUE(left().JText && left().JText->sprite);
        // The sprite's name ends the check of the fallback: for German the stick must carry the
        // English picture too.
        EXPECT_NE(left().JText->sprite->name.find(c.column == 0   ? "_en"
                                                  : c.column == 1 ? "_ru"
                                                  : c.column == 2 ? "_id"
                                                                  : "_pt"),
                  std::string::npos);
    }
    // Fixed labels translate themselves once, line breaks included.
    app.GetDevice().SetLanguage(SystemLanguage::English);
    GameObject& label = scene().CreateObject("Two lines");
    label.AddComponent<Text>();
    auto& t = label.AddComponent<Translator>();
    // The text is given before the first frame, as the label translates itself only once. The <br>
    // mark becomes a real line break.
    t.English = "Line one<br>Line two";
    Frames(1);
    EXPECT_EQ(label.GetComponent<Text>()->GetText(), "Line one\nLine two");
}

TEST_F(Settings, WindowSlotsShowTheStoreAndFollowTheThrottleRules) {
    scene().Find("Settings Window")->SetActive(true);  // the player opens it
    settings().DefaultValues();
    EXPECT_EQ(TextOf(settings().TextMass), "0.600");
    EXPECT_EQ(TextOf(settings().TextThrottle), "1.7");
    EXPECT_EQ(TextOf(settings().TextAngularDragAmount), "23.0");
    // The tilt is cut to whole degrees and not rounded: 12.9 shows as 12.
    prefs().SetFloat(K::SliderCameraTilt, 12.9f);
    settings().UpdateSettingsWindow(6);
    EXPECT_EQ(TextOf(settings().TextCameraTilt), "12");
    // Bold marks the caption of the current state, one of each pair.
    EXPECT_EQ(settings().TextStable->fontStyle, FontStyle::Bold);
    EXPECT_EQ(settings().TextAcro->fontStyle, FontStyle::Normal);

    // With the centred throttle the return toggle stores what the player chose.
    prefs().SetInt(K::ToggleThrottleMapping, 1);
    // UpdateSettingsWindow brings one slot from the store to the window, and SetSettingsWindow
    // takes it from the window to the store. Slot 2 is the throttle, 6 the camera tilt and 18 the
    // throttle mapping.
    settings().UpdateSettingsWindow(18);
    settings().ToggleThrottleReturn->PlayerSet(true);
    EXPECT_EQ(prefs().GetInt(K::ToggleThrottleReturn), 1);
    EXPECT_TRUE(settings().ToggleThrottleReturn->IsOn());
    EXPECT_EQ(settings().TextThrottleReturnOn->fontStyle, FontStyle::Bold);
    // Turning the mapping off forces the return off.
    prefs().SetInt(K::ToggleThrottleReturn, 1);
    // Changed without notice, so that the call below is what stores it; PlayerSet would run the
    // toggle's own handler, as a player's press does.
    settings().ToggleThrottleMapping->SetIsOnWithoutNotify(false);
    settings().SetSettingsWindow(18);
    EXPECT_EQ(prefs().GetInt(K::ToggleThrottleMapping), -1);
    EXPECT_EQ(prefs().GetInt(K::ToggleThrottleReturn), -1);
    EXPECT_FALSE(settings().ToggleThrottleReturn->IsOn());
    // While the mapping is off, the return toggle springs back.
    settings().ToggleThrottleReturn->PlayerSet(true);
    // The player's press is undone in both places: the store keeps -1 and the toggle shows off
    // again.
    EXPECT_EQ(prefs().GetInt(K::ToggleThrottleReturn), -1);
    EXPECT_FALSE(settings().ToggleThrottleReturn->IsOn());

    // A slider moved by the player stores its value; one outside the range shows clamped.
    settings().SliderThrottle->PlayerSet(3.25f);
    EXPECT_FLOAT_EQ(prefs().GetFloat(K::SliderThrottle), 3.25f);
    prefs().SetFloat(K::SliderThrottle, 99.0f);
    settings().UpdateSettingsWindow(2);
    // The slider ends at 6, so 99 shows as 6.0. Showing a value must not write the clamped one
    // back, hence the 99 still in the store.
    EXPECT_EQ(TextOf(settings().TextThrottle), "6.0");
    EXPECT_FLOAT_EQ(prefs().GetFloat(K::SliderThrottle), 99.0f);
}

TEST_F(Settings, TheUnitsToggleStoresImperialOrMetricAndEveryInstrumentFollows) {
    scene().Find("Settings Window")->SetActive(true);
    // The test builds its own toggle and captions and hands them to the controller, wired to slot
    // 22.
    GameObject& row = scene().CreateObject("Units", &scene().Find("Settings Window")->GetTransform());
    auto& toggle = row.AddComponent<Toggle>();
    toggle.onValueChanged = [this](bool) { settings().SetSettingsWindow(22); };
    settings().ToggleImperialUnits = toggle;
    settings().TextMetric = scene().CreateObject("Metric", &row.GetTransform()).AddComponent<Text>();
    settings().TextImperial = scene().CreateObject("Imperial", &row.GetTransform()).AddComponent<Text>();
    // Brings the new row up to date from the store, where nothing about units has been written
    // yet.
    settings().UpdateEverySetting();
    EXPECT_FALSE(toggle.IsOn());  // metric unless chosen
    EXPECT_EQ(settings().TextMetric->fontStyle, FontStyle::Bold);
    toggle.PlayerSet(true);
    EXPECT_EQ(prefs().GetInt(K::ToggleImperialUnits), 1);
    EXPECT_EQ(settings().TextImperial->fontStyle, FontStyle::Bold);
    EXPECT_EQ(settings().TextMetric->fontStyle, FontStyle::Normal);
    // Half a second of game time lets the instruments write their texts anew in the chosen unit.
    Seconds(0.5f);
    EXPECT_NE(TextOf(game().SpeedText).find(" mph"), std::string::npos);
    EXPECT_NE(TextOf(game().HeightText).find(" ft."), std::string::npos);
    toggle.PlayerSet(false);
    // Going back to metric stores -1; the key is not removed.
    EXPECT_EQ(prefs().GetInt(K::ToggleImperialUnits), -1);
    Seconds(0.5f);
    EXPECT_NE(TextOf(game().SpeedText).find(" km/h"), std::string::npos);
}

TEST_F(Settings, SwitchingToTheGamepadFliesWithItAtOnce) {
    const std::pair<std::string_view, const char*> axes[] = {{K::VerticalLeft, "Joystick 2"},
                                                             {K::HorizontalLeft, "Joystick 1"},
                                                             {K::VerticalRight, "Joystick 5"},
                                                             {K::HorizontalRight, "Joystick 4"}};
    for (const auto& [key, axis] : axes) prefs().SetString(key, axis);
    input->SetAxis("Joystick 2", 0.0f);  // throttle resting at the centre: hover
    const float y0 = drone().GetTransform().GetPosition().y;
    // Sets the toggle and then stores its slot, as the window does. The switch acts at once, with
    // no respawn between.
    settings().ToggleScreenJoystick->SetIsOnWithoutNotify(true);
    settings().SetSettingsWindow(1);
    EXPECT_TRUE(game().droneCommandInput->joystick_turned_on);
    EXPECT_FALSE(left().GetGameObject().IsActiveInHierarchy());
    Frames(2);
    EXPECT_TRUE(game().permissionToFly);
    // Well above the centre, where the drone hovers, so in 1.5 seconds it must climb by more than
    // 1.
    input->SetAxis("Joystick 2", 0.8f);
    Seconds(1.5f);
    EXPECT_GT(drone().GetTransform().GetPosition().y, y0 + 1.0f) << "the gamepad's throttle should lift the drone";
}

TEST_F(Settings, TurningTheCentredThrottleOffOnThePadLeavesTheDroneOnIt) {
    struct Case {
        const char* how;
        // The centred throttle can be turned off in two ways, and both must bring the knob down.
        std::function<void()> change;
    };
    const Case cases[] = {
        {"the toggle",
         [this] {
             settings().ToggleThrottleMapping->SetIsOnWithoutNotify(false);
             settings().SetSettingsWindow(18);
         }},
        {"the Pro preset", [this] { settings().ProValues(); }},
    };
    for (const Case& c : cases) {
        // The Beginner set: centred throttle springing back, so the resting knob means hover.
        settings().BeginnerValues();
        game().ReturnToDrones();
        Frames(2);
        ASSERT_FLOAT_EQ(axes().GetValue("IK"), 0.0f) << c.how;
        // Taken before the change, so that a climb caused by it is measured from the pad.
        const Vector3 pad = drone().GetTransform().GetPosition();
        c.change();
        EXPECT_EQ(prefs().GetInt(K::ToggleThrottleMapping), -1) << c.how;
        // The resting knob is at the bottom at once: no thrust under the full-range throttle.
        EXPECT_FLOAT_EQ(axes().GetValue("IK"), -1.0f) << c.how;
        // Two seconds are given for an unwanted climb to show.
        Seconds(2.0f);
        EXPECT_LT(drone().GetTransform().GetPosition().y, pad.y + 0.05f) << c.how;
        EXPECT_LT(dc().Ft, 0.1f) << c.how;
    }
}

TEST_F(Settings, TheOpenWindowHoldsTheDroneOnItsPadAndClosingItAppliesTheSettings) {
    GameObject& window = *scene().Find("Settings Window");
    // Flying away, throttle up.
    settings().BeginnerValues();
    game().ReturnToDrones();
    const Vector3 pad = drone().GetTransform().GetPosition();
    // A second and a half of throttle, so that the drone is clearly off the pad before the window
    // opens.
    for (int i = 0; i < 90; ++i) {
        Drag(left(), 0.0f, 0.7f);
        Frames(1);
    }
    ASSERT_GT(drone().GetTransform().GetPosition().y, pad.y + 0.5f);
    window.SetActive(true);
    Frames(1);
    EXPECT_TRUE(padHolder().IsHeldOnPad());
    // Opening the window brings the drone back to the pad; it is not held in the air where it was.
    EXPECT_LT(Vector3::Distance(drone().GetTransform().GetPosition(), pad), 0.3f);
    // Behind the window the sticks fly nothing, and the reminder to lower them waits too.
    for (int i = 0; i < 60; ++i) {
        // Full throttle for a second, which would lift the drone if the sticks still reached it.
        Drag(left(), 0.0f, 1.0f);
        Frames(1);
    }
    EXPECT_FALSE(game().permissionToFly);
    EXPECT_FALSE(Shown(game().ZeroTheTrottle));
    EXPECT_LT(drone().GetTransform().GetPosition().y, pad.y + 0.05f);
    settings().SliderThrottle->PlayerSet(4.0f);
    // Still Beginner's 1.7: the slider has written 4.0 to the store only.
    EXPECT_FLOAT_EQ(dc().throttle, 1.7f);  // not before the window closes
    // Beginner has the return on, so the throttle goes back to the centre before the window closes
    // and the drone is not handed over at full throttle.
    Release(left());
    window.SetActive(false);
    Frames(2);
    EXPECT_FALSE(padHolder().IsHeldOnPad());
    // Closing the window is enough to apply the stored value; the test calls no ReturnToDrones.
    EXPECT_FLOAT_EQ(dc().throttle, 4.0f);
    EXPECT_TRUE(game().permissionToFly);
}

TEST_F(Settings, TheLayoutButtonOffersTheNextLayoutAndItsTextsFitTheirBoxesInEveryLanguage) {
    struct Case {
        SystemLanguage language;
        const char* offer;  // the layout button in layout 1
    };
    const Case cases[] = {{SystemLanguage::English, "Switch to layout 2"},
                          {SystemLanguage::Russian, "На раскладку 2"},
                          {SystemLanguage::Indonesian, "Ganti ke tata letak 2"},
                          {SystemLanguage::Portuguese, "Mudar para o layout 2"}};
    // A label fits when its text, drawn in the game's font at its size, is no wider than its rect.
    auto fits = [](const Text& label) {
        const float width = label.GetGameObject().GetComponent<RectTransform>()->GetSize().x;
        const auto picture =
            TextPicture::Render(label.GetText(), label.fontSize, {1, 1, 1, 1}, label.fontStyle == FontStyle::Bold);
        // The picture carries padding on both sides, which is no part of the text and is taken off
        // before comparing. A text that could not be drawn counts as not fitting.
        return picture && static_cast<float>(picture->Width() - 2 * TextPicture::kPadding) <= width;
    };
    for (const Case& c : cases) {
        StartInLayoutOne(c.language);
        EXPECT_EQ(TextOf(controls().ControlText), c.offer);
        EXPECT_TRUE(fits(*controls().ControlText)) << c.offer;
        scene().Find("Settings Window")->SetActive(true);
        Frames(1);  // its labels translate themselves as they are first shown
        for (Text* caption : scene().Find("Settings Window")->GetComponentsInChildren<Text>()) {
            // Only objects whose name ends in " Caption" are measured; the window's other texts
            // are passed over.
            if (caption->GetGameObject().GetName().ends_with(" Caption")) {
                EXPECT_TRUE(fits(*caption)) << caption->GetText();
            }
        }
    }
}

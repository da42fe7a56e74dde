#pragma once

#include <array>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace qd {

class PadHold;
class PilotInput;
class PilotLink;
class Slider;
class Text;
class Toggle;

// The settings window, on "Canvas" beside the scene controller. Every control writes straight
// into the stored preferences and then shows the stored value again; the drone's flight model
// takes the values at its next spawn, as FlightSettings.
class SettingsController : public Component {
public:
    Ref<Text> TextStable, TextAcro;
    Ref<Text> TextScreen, TextJoystick;
    Ref<Text> TextThrottleMappingOn, TextThrottleMappingOff;
    Ref<Text> TextThrottleTiltStableOn, TextThrottleTiltStableOff;
    Ref<Text> TextThrottleReturnOn, TextThrottleReturnOff;
    Ref<Text> TextThrottle, TextPitch, TextRoll, TextYaw, TextCameraTilt, TextMaxDroneTilt, TextAngularDragAmount,
        TextMass;
    Ref<Slider> SliderThrottle, SliderPitch, SliderRoll, SliderYaw, SliderCameraTilt, SliderMaxDroneTilt,
        SliderAngularDragAmount, SliderMass, SliderCurveKey1, SliderCurveKey2;
    Ref<Toggle> ToggleStableAcro, ToggleScreenJoystick, ToggleThrottleMapping, ToggleThrottleTiltStable,
        ToggleThrottleReturn;
    Ref<GameObject> ImageInputCurve;
    Ref<PilotLink> pilot;
    Ref<PadHold> padHold;
    // The component that turns the sticks into commands: a PilotInput.
    Ref<Component> pilotInput;
    Ref<GameObject> ControlButton;
    Ref<GameObject> CalibrateJoystickButton;
    Ref<GameObject> TestJoystickLeft, TestJoystickRight, TestJoystickAnchorLeft, TestJoystickAnchorRight;
    Ref<Toggle> Vertical_Left_Inverted, Vertical_Right_Inverted, Horizontal_Left_Inverted, Horizontal_Right_Inverted;
    // Slot 22: the instruments' units, metric (off) or imperial (on).
    Ref<Toggle> ToggleImperialUnits;
    Ref<Text> TextMetric, TextImperial;
    // The units beside the two values that are masses (the thrust ceiling, the drone's mass):
    // kg, or lb in imperial units.
    Ref<Text> TextThrottleUnit, TextMassUnit;
    // Slot 23: whether bot pilots fill a room on the game's own server for a player left alone
    // in the search (on unless switched off).
    Ref<Toggle> ToggleBotsFillRoom;
    Ref<Text> TextBotsOff, TextBotsOn;
    // Slots 24 to 28: mute, the volumes over everything, of the motors and of all else (heard at
    // once), and the frame-rate read-out.
    Ref<Toggle> ToggleMute;
    Ref<Text> TextMuteOff, TextMuteOn;
    Ref<Slider> SliderMasterVolume, SliderMotorsVolume, SliderEffectsVolume;
    Ref<Text> TextMasterVolume, TextMotorsVolume, TextEffectsVolume;
    Ref<Toggle> ToggleFrameRate;
    Ref<Text> TextFrameRateOff, TextFrameRateOn;
    // The frames a second in a corner of the flying screen, shown as the setting says.
    Ref<GameObject> FrameRateShown;

    static constexpr int kFirstSoundSlot = 24;
    static constexpr int kLastSlot = 28;

    void Start() override;
    // While the window or the calibration page is open, the drone waits on its pad.
    void Update() override;
    void OnDisable() override;

    // The part of the stored settings every freshly placed drone takes, whichever flight model
    // it carries: the input pipeline, the on-screen sticks and the on-board camera's tilt.
    void SetValuesForPilot();

    void UpdateEverySetting();
    // Shows slots 24 to 28 from the store again. The window does so each time it opens, so that it
    // never shows what was stored before it was last closed.
    void UpdateSoundAndDisplay();
    void DefaultValues();
    void BeginnerValues();
    void AmateurValues();
    void ProValues();
    void SetSettingsWindow(int slot);
    void UpdateSettingsWindow(int slot);

    // Gamepad calibration and stick test.
    void GetActiveJoystickAxis(std::string_view goal);
    void isTestingJoysticks(bool b);

private:
    struct Preset;
    void ApplyPreset(const Preset& preset);
    void RefreshToggle(Toggle* toggle, std::string_view key, Text* onCaption, Text* offCaption);
    void RefreshSlider(Slider* slider, std::string_view key, Text* readOut, int decimals);
    void RefreshMass(Slider* slider, std::string_view key, Text* readOut, Text* unit, int decimals);
    void RefreshInputKind();
    void RefreshVolume(Slider* slider, std::string_view key, Text* readOut);
    void RefreshChoice(Toggle* toggle, bool on, Text* onCaption, Text* offCaption);
    void ApplySound();
    // Shown exactly when its controls are: the window is what holds them.
    bool WindowShown() const;
    bool CalibrationShown() const;
    void ControlsChanged();
    PilotInput* PilotOrNull() const;
    void HoldWhile(bool shown, bool& held, std::string_view reason);
    Sequence JoystickTesting();

    std::array<float, 28> startJoystikAxisValues{};
    bool isTestingJoysticksBool = false;
    Vector3 startPosTestJoystickLeft;
    Vector3 startPosTestJoystickRight;
    bool windowHolds_ = false;
    bool calibrationHolds_ = false;
};

}  // namespace qd

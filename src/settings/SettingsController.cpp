/*
 * Moves the settings between the preferences, the window's controls and the running game. Each
 * setting has a slot number: SetSettingsWindow copies a slot's control into the store, and
 * UpdateSettingsWindow copies the store back into the control, its read-out and its captions.
 * Presets write the store directly and then refresh all slots. SetValuesForPilot hands the stored
 * flight settings to the pilot, while the sound mix, the kind of input and the gamepad axes are
 * passed on as soon as they change. Update holds the drone on the pad while the window or the
 * calibration knobs are on the screen.
 */
#include "settings/SettingsController.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "controls/OnScreenStick.h"
#include "pilot/PadHold.h"
#include "pilot/PilotLink.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/math/Curve.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "profile/FlightSettings.h"
#include "profile/PrefKeys.h"
#include "profile/SettingRanges.h"
#include "profile/SoundSettings.h"
#include "settings/CurveVisualizer.h"
#include "settings/PilotInput.h"

namespace qd {

namespace K = PrefKeys;

// One column of the preset table; an empty value leaves its key as it is.
struct SettingsController::Preset {
    // The beginner, amateur and pro presets leave this and the next field empty, so they keep the
    // player's flight mode and kind of input; DefaultValues sets both to -1.
    std::optional<int> stableAcro;
    std::optional<int> screenJoystick;
    float throttle;
    float rotation;  // pitch, roll and yaw alike
    float cameraTilt;
    // The three switches use the store's own values, 1 for on and -1 for off.
    int throttleMapping;
    int throttleTiltStable;
    int throttleReturn;
};

namespace {

// Marks one caption of a pair as the current choice; callers swap the arguments to mark the other.
// Either may be null.
void SetBold(Text* bold, Text* normal) {
    if (bold) bold->fontStyle = FontStyle::Bold;
    if (normal) normal->fontStyle = FontStyle::Normal;
}

constexpr float kPoundsPerKilogram = 2.2046226f;

std::string Fixed(float value, int decimals) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
    return buffer;
}

}  // namespace

void SettingsController::Start() {
    UpdateEverySetting();
    // Filling the volume sliders sends nothing to the audio system, so the stored mix has to be
    // applied separately.
    ApplySound();
}

void SettingsController::ApplySound() { GetApp().GetAudio().SetMix(ReadSoundMix(GetApp().GetPreferences())); }

// The store holds a volume as a fraction and the read-out shows it as a percentage, rounded: a
// slider at 0.756 reads 76.
void SettingsController::RefreshVolume(Slider* slider, std::string_view key, Text* readOut) {
    if (!slider) return;
    slider->SetValueWithoutNotify(ReadVolume(GetApp().GetPreferences(), key));
    if (readOut) readOut->SetText(std::to_string(static_cast<int>(std::lround(slider->GetValue() * 100.0f))));
}

// Takes the state as a bool rather than a key, for settings whose caller decides what counts as
// on.
void SettingsController::RefreshChoice(Toggle* toggle, bool on, Text* onCaption, Text* offCaption) {
    if (toggle) toggle->SetIsOnWithoutNotify(on);
    if (on) {
        SetBold(onCaption, offCaption);
    } else {
        SetBold(offCaption, onCaption);
    }
}

// One control stands for the whole window: it is active in the hierarchy only while all its
// parents are too. Without that toggle the window counts as hidden and does not hold the drone.
bool SettingsController::WindowShown() const {
    const GameObject* control = ToggleStableAcro ? &ToggleStableAcro->GetGameObject() : nullptr;
    return control && control->IsActiveInHierarchy();
}

// The left test knob stands for the calibration view in the same way.
bool SettingsController::CalibrationShown() const {
    const GameObject* knob = TestJoystickLeft.Get();
    return knob && knob->IsActiveInHierarchy();
}

// Acts only on a change. The held flag keeps the state last sent, so calls in each frame lead to
// one hold when the view opens and one release when it closes. The window and the calibration need
// a flag and a reason each, because both can hold at the same time.
void SettingsController::HoldWhile(bool shown, bool& held, std::string_view reason) {
    if (shown == held) return;
    held = shown;
    if (PadHold* hold = padHold.Get()) {
        if (shown) {
            hold->HoldOnPad(reason);
        } else {
            hold->ReleaseFromPad(reason);
        }
    }
}

void SettingsController::Update() {
    // A drone flying on behind the window would be lost by the time the player looks again, and
    // the settings it is given reach it at the next spawn anyway.
    HoldWhile(WindowShown(), windowHolds_, "settings window");
    HoldWhile(CalibrationShown(), calibrationHolds_, "calibration");
}

// Update no longer runs on a disabled component, so a hold still in force has to be let go here. A
// hold that is not in force is left alone by the check in HoldWhile.
void SettingsController::OnDisable() {
    HoldWhile(false, windowHolds_, "settings window");
    HoldWhile(false, calibrationHolds_, "calibration");
}

void SettingsController::ControlsChanged() {
    if (PadHold* hold = padHold.Get()) hold->ControlsChanged();
}

// The result is null both when nothing is assigned and when the object is not a PilotInput, so
// callers have to test it.
PilotInput* SettingsController::PilotOrNull() const { return dynamic_cast<PilotInput*>(pilotInput.Get()); }

// Reads the settings once, so that the steps below work from the same values. The link and the
// input are looked up separately, and if one is missing the steps for the other still run.
void SettingsController::SetValuesForPilot() {
    const FlightSettings s = FlightSettings::Read(GetApp().GetPreferences());
    PilotLink* link = pilot.Get();
    PilotInput* input = PilotOrNull();
    if (input) input->UseGamepad(s.gamepad);
    // The on-board camera is the third set, so a link with fewer sets is skipped. The sign is
    // turned round: a stored tilt of 20 becomes a rotation of -20 about x.
    if (link && link->CameraSets().size() > 2)
        if (GameObject* onBoard = link->CameraSets()[2].Get())
            onBoard->GetTransform().SetLocalEulerAngles({-s.cameraTilt, 0.0f, 0.0f});
    if (link) {
        const PilotScreens screens = link->Screens();
        if (OnScreenStick* left = screens.leftStick.Get()) left->ChangeMode(s.stickLayout);
        if (OnScreenStick* right = screens.rightStick.Get()) right->ChangeMode(s.stickLayout);
    }
    if (input) input->ApplyPilotSettings(s);
}

// Writes the store and not the controls; the refresh at the end brings the window into line. The
// store must be complete by then, since the refresh reads each value from it.
void SettingsController::ApplyPreset(const Preset& p) {
    Preferences& prefs = GetApp().GetPreferences();
    if (p.stableAcro) prefs.SetInt(K::ToggleStableAcro, *p.stableAcro);
    if (p.screenJoystick) prefs.SetInt(K::ToggleScreenJoystick, *p.screenJoystick);
    prefs.SetFloat(K::SliderThrottle, p.throttle);
    prefs.SetFloat(K::SliderPitch, p.rotation);
    prefs.SetFloat(K::SliderRoll, p.rotation);
    prefs.SetFloat(K::SliderYaw, p.rotation);
    prefs.SetFloat(K::SliderCameraTilt, p.cameraTilt);
    // From here to the inversions the values are the same for all presets, so choosing one also
    // replaces the player's own curve, tilt limit, drag and mass.
    prefs.SetFloat(K::SliderCurveKey1, -0.03f);
    prefs.SetFloat(K::SliderCurveKey2, 1.819535f);
    prefs.SetFloat(K::SliderMaxDroneTilt, 30.0f);
    prefs.SetFloat(K::SliderAngularDragAmount, 23.0f);
    prefs.SetFloat(K::SliderMass, 0.6f);
    // For the inversions 1 means straight and -1 inverted, because the number is used as a factor
    // on the axis.
    prefs.SetInt(K::HorizontalLeftInverted, 1);
    prefs.SetInt(K::HorizontalRightInverted, 1);
    prefs.SetInt(K::VerticalLeftInverted, 1);
    prefs.SetInt(K::VerticalRightInverted, 1);
    prefs.SetInt(K::ToggleThrottleMapping, p.throttleMapping);
    prefs.SetInt(K::ToggleThrottleTiltStable, p.throttleTiltStable);
    prefs.SetInt(K::ToggleThrottleReturn, p.throttleReturn);
    // Slot 1 in this pass also passes the kind of input on to the pilot.
    UpdateEverySetting();
    ControlsChanged();
}

// The arguments follow the order of Preset's fields: here flight mode and input kind -1, throttle
// 1.7, rotation 1.0, camera tilt 20, mapping and tilt stabilising on, throttle return off.
void SettingsController::DefaultValues() { ApplyPreset({-1, -1, 1.7f, 1.0f, 20.0f, 1, 1, -1}); }
void SettingsController::BeginnerValues() { ApplyPreset({{}, {}, 1.7f, 1.0f, 10.0f, 1, 1, 1}); }
void SettingsController::AmateurValues() { ApplyPreset({{}, {}, 3.0f, 1.5f, 30.0f, 1, -1, -1}); }
// The throttle mapping is off here, so the throttle return has to be off too, the same rule that
// slot 18 keeps in SetSettingsWindow.
void SettingsController::ProValues() { ApplyPreset({{}, {}, 4.8f, 2.0f, 35.0f, -1, -1, -1}); }

void SettingsController::UpdateEverySetting() {
    // Slot numbers without a control fall through to the default case, so the loop needs no list
    // of gaps.
    for (int slot = 0; slot <= kLastSlot; ++slot) UpdateSettingsWindow(slot);
}

void SettingsController::UpdateSoundAndDisplay() {
    for (int slot = kFirstSoundSlot; slot <= kLastSlot; ++slot) UpdateSettingsWindow(slot);
}

// Only a stored 1 counts as on; -1 and other values show as off.
void SettingsController::RefreshToggle(Toggle* toggle, std::string_view key, Text* onCaption, Text* offCaption) {
    const bool on = GetApp().GetPreferences().GetInt(key) == 1;
    if (toggle) toggle->SetIsOnWithoutNotify(on);
    if (on) {
        SetBold(onCaption, offCaption);
    } else {
        SetBold(offCaption, onCaption);
    }
}

void SettingsController::RefreshSlider(Slider* slider, std::string_view key, Text* readOut, int decimals) {
    // Without a slider the read-out is left as it is, since its text is taken from the slider.
    if (!slider) return;
    // What the drone will fly with: a missing value shows as the default it falls back to.
    slider->SetValueWithoutNotify(SettingRanges::Read(GetApp().GetPreferences(), key));
    if (!readOut) return;
    // The read-out shows the slider, so a stored value outside its range shows clamped.
    const float value = slider->GetValue();
    // Negative decimals ask for a whole number cut toward zero, so 35.9 reads 35. Otherwise Fixed
    // rounds to the given places, and 1.75 with two places reads 1.75.
    readOut->SetText(decimals < 0 ? std::to_string(static_cast<int>(std::trunc(value))) : Fixed(value, decimals));
}

void SettingsController::RefreshMass(Slider* slider, std::string_view key, Text* readOut, Text* unit, int decimals) {
    // This writes the read-out in kilograms; with imperial units the last line replaces that text,
    // so it has to come after.
    RefreshSlider(slider, key, readOut, decimals);
    // The slider and the store stay in kilograms; only what the player reads changes.
    const bool imperial = GetApp().GetPreferences().GetInt(K::ToggleImperialUnits) == 1;
    if (unit) unit->SetText(imperial ? "lb" : "kg");
    // A slider at 0.6 with three decimals gives 0.6 * 2.2046226 = 1.3228, shown as 1.323.
    if (slider && readOut && imperial) readOut->SetText(Fixed(slider->GetValue() * kPoundsPerKilogram, decimals));
}

// Brings what depends on the kind of input into line: the toggle and captions, the pilot, the
// on-screen sticks, the inversion toggles, the two buttons and the gamepad's axes. It is not a
// pure refresh, since it also stores axis names when there are none.
void SettingsController::RefreshInputKind() {
    Preferences& prefs = GetApp().GetPreferences();
    const bool gamepad = prefs.GetInt(K::ToggleScreenJoystick) == 1;
    if (Toggle* t = ToggleScreenJoystick.Get()) t->SetIsOnWithoutNotify(gamepad);
    // The input follows at once what the window shows: the sticks it hides fly nothing, and a
    // gamepad that waited for the next spawn would leave the drone without a pilot.
    if (PilotInput* input = PilotOrNull()) input->UseGamepad(gamepad);
    if (gamepad) {
        SetBold(TextJoystick.Get(), TextScreen.Get());
    } else {
        SetBold(TextScreen.Get(), TextJoystick.Get());
    }
    if (PilotLink* link = pilot.Get()) {
        // The on-screen sticks are shown only while flying with them.
        const PilotScreens screens = link->Screens();
        for (OnScreenStick* stick : {screens.rightStick.Get(), screens.leftStick.Get()}) {
            // The stick's parent is switched, so whatever else sits under it comes and goes with
            // the stick. A stick without a parent is left alone.
            if (stick && stick->GetTransform().GetParent())
                stick->GetTransform().GetParent()->GetGameObject().SetActive(!gamepad);
        }
    }
    const std::pair<Toggle*, std::string_view> inversions[] = {
        {Horizontal_Left_Inverted.Get(), K::HorizontalLeftInverted},
        {Horizontal_Right_Inverted.Get(), K::HorizontalRightInverted},
        {Vertical_Left_Inverted.Get(), K::VerticalLeftInverted},
        {Vertical_Right_Inverted.Get(), K::VerticalRightInverted},
    };
    for (const auto& [toggle, key] : inversions) {
        if (toggle) toggle->SetIsOnWithoutNotify(prefs.GetInt(key) == -1);
    }
    // The names are filled in only when all four are absent; a single stored one keeps the others
    // as they are. This must come before the names are read for the pilot below.
    if (!prefs.HasKey(K::HorizontalLeft) && !prefs.HasKey(K::HorizontalRight) && !prefs.HasKey(K::VerticalLeft) &&
        !prefs.HasKey(K::VerticalRight)) {
        for (std::string_view key : {K::HorizontalLeft, K::HorizontalRight, K::VerticalLeft, K::VerticalRight})
            prefs.SetString(key, "Joystick 28");
    }
    // The on-screen sticks need no gamepad axes, so the calibration button goes away and the
    // method ends before the axes are handed over.
    if (!gamepad) {
        if (GameObject* b = ControlButton.Get()) b->SetActive(true);
        if (GameObject* b = CalibrateJoystickButton.Get()) b->SetActive(false);
        return;
    }
    // The same pairing of key and stick stands in kAssignments in GetActiveJoystickAxis; the two
    // must change together.
    if (PilotInput* input = PilotOrNull()) {
        input->UseGamepadAxis(PilotInput::Stick::Yaw, prefs.GetString(K::HorizontalLeft));
        input->UseGamepadAxis(PilotInput::Stick::Roll, prefs.GetString(K::HorizontalRight));
        input->UseGamepadAxis(PilotInput::Stick::Throttle, prefs.GetString(K::VerticalLeft));
        input->UseGamepadAxis(PilotInput::Stick::Pitch, prefs.GetString(K::VerticalRight));
    }
    if (GameObject* b = ControlButton.Get()) b->SetActive(false);
    if (GameObject* b = CalibrateJoystickButton.Get()) b->SetActive(true);
}

// The way from the store to the window. The slot numbers must agree with those in
// SetSettingsWindow. Toggles and sliders are set without notifying, so that showing a value is not
// taken for the player changing it.
void SettingsController::UpdateSettingsWindow(int slot) {
    Preferences& prefs = GetApp().GetPreferences();
    switch (slot) {
        case 0:
            // Here on means acro and off means stable, so the acro caption is passed as the on
            // caption.
            RefreshToggle(ToggleStableAcro.Get(), K::ToggleStableAcro, TextAcro.Get(), TextStable.Get());
            break;
        case 1:
            RefreshInputKind();
            break;
        case 2:
            RefreshMass(SliderThrottle.Get(), K::SliderThrottle, TextThrottle.Get(), TextThrottleUnit.Get(), 1);
            break;
        case 3:
            RefreshSlider(SliderPitch.Get(), K::SliderPitch, TextPitch.Get(), 1);
            break;
        case 4:
            RefreshSlider(SliderRoll.Get(), K::SliderRoll, TextRoll.Get(), 1);
            break;
        case 5:
            RefreshSlider(SliderYaw.Get(), K::SliderYaw, TextYaw.Get(), 1);
            break;
        case 6:
            RefreshSlider(SliderCameraTilt.Get(), K::SliderCameraTilt, TextCameraTilt.Get(), -1);
            break;
        case 7:
        case 8:
            // The picture depends on both keys, so either slider redraws it. These sliders have no
            // read-out, and the number of decimals plays no part.
            RefreshSlider(slot == 7 ? SliderCurveKey1.Get() : SliderCurveKey2.Get(),
                          slot == 7 ? K::SliderCurveKey1 : K::SliderCurveKey2, nullptr, 0);
            if (GameObject* image = ImageInputCurve.Get())
                if (auto* curve = image->GetComponent<CurveVisualizer>()) curve->EditKeysAngle();
            break;
        case 9:
            RefreshToggle(ToggleThrottleReturn.Get(), K::ToggleThrottleReturn, TextThrottleReturnOn.Get(),
                          TextThrottleReturnOff.Get());
            break;
        case 13:
            RefreshSlider(SliderMaxDroneTilt.Get(), K::SliderMaxDroneTilt, TextMaxDroneTilt.Get(), -1);
            break;
        case 14:
            if (Toggle* t = Horizontal_Left_Inverted.Get())
                t->SetIsOnWithoutNotify(prefs.GetInt(K::HorizontalLeftInverted) != 1);
            break;
        case 15:
            if (Toggle* t = Horizontal_Right_Inverted.Get())
                t->SetIsOnWithoutNotify(prefs.GetInt(K::HorizontalRightInverted) != 1);
            break;
        case 16:
            if (Toggle* t = Vertical_Left_Inverted.Get())
                t->SetIsOnWithoutNotify(prefs.GetInt(K::VerticalLeftInverted) != 1);
            break;
        case 17:
            if (Toggle* t = Vertical_Right_Inverted.Get())
                t->SetIsOnWithoutNotify(prefs.GetInt(K::VerticalRightInverted) != 1);
            break;
        case 18:
            RefreshToggle(ToggleThrottleMapping.Get(), K::ToggleThrottleMapping, TextThrottleMappingOn.Get(),
                          TextThrottleMappingOff.Get());
            break;
        case 19:
            RefreshToggle(ToggleThrottleTiltStable.Get(), K::ToggleThrottleTiltStable, TextThrottleTiltStableOn.Get(),
                          TextThrottleTiltStableOff.Get());
            break;
        case 20:
            RefreshSlider(SliderAngularDragAmount.Get(), K::SliderAngularDragAmount, TextAngularDragAmount.Get(), 1);
            break;
        case 21:
            RefreshMass(SliderMass.Get(), K::SliderMass, TextMass.Get(), TextMassUnit.Get(), 3);
            break;
        case 22:
            RefreshToggle(ToggleImperialUnits.Get(), K::ToggleImperialUnits, TextImperial.Get(), TextMetric.Get());
            // The unit changes how throttle and mass read, so both are written again. Neither slot
            // calls back into this one, so the nesting ends there.
            UpdateSettingsWindow(2);
            UpdateSettingsWindow(21);
            break;
        case 23: {
            // On unless switched off: a profile that never chose has them.
            const bool on = GetApp().GetPreferences().GetInt(K::ToggleBotsFillRoom) != -1;
            if (Toggle* t = ToggleBotsFillRoom.Get()) t->SetIsOnWithoutNotify(on);
            if (on) {
                SetBold(TextBotsOn.Get(), TextBotsOff.Get());
            } else {
                SetBold(TextBotsOff.Get(), TextBotsOn.Get());
            }
            break;
        }
        case 24:
            RefreshChoice(ToggleMute.Get(), GetApp().GetPreferences().GetInt(K::SoundMuted) == 1, TextMuteOn.Get(),
                          TextMuteOff.Get());
            break;
        case 25:
            RefreshVolume(SliderMasterVolume.Get(), K::SoundMasterVolume, TextMasterVolume.Get());
            break;
        case 26:
            RefreshVolume(SliderMotorsVolume.Get(), K::SoundMotorsVolume, TextMotorsVolume.Get());
            break;
        case 27:
            RefreshVolume(SliderEffectsVolume.Get(), K::SoundEffectsVolume, TextEffectsVolume.Get());
            break;
        case 28: {
            const bool on = GetApp().GetPreferences().GetInt(K::ShowFrameRate) == 1;
            RefreshChoice(ToggleFrameRate.Get(), on, TextFrameRateOn.Get(), TextFrameRateOff.Get());
            // The frame rate display itself is switched along with the toggle, so it follows the
            // choice at once.
            if (GameObject* shown = FrameRateShown.Get()) shown->SetActive(on);
            break;
        }
        default:
            break;  // 10 to 12 have no control
    }
}

// The way from the window to the store. Cases that break go on to the shared refresh at the end;
// slots 1, 9 and 18 refresh on their own and then report the changed controls before returning. An
// unknown slot changes nothing.
void SettingsController::SetSettingsWindow(int slot) {
    Preferences& prefs = GetApp().GetPreferences();
    // A missing toggle counts as off and stores -1.
    auto onOff = [](const Ref<Toggle>& t) { return t && t->IsOn() ? 1 : -1; };
    // The signs are the other way round here: a ticked box stores -1, while an unticked or missing
    // one stores 1.
    auto inverted = [](const Ref<Toggle>& t) { return t && t->IsOn() ? -1 : 1; };
    auto store = [&](const Ref<Slider>& s, std::string_view key) {
        // A missing slider leaves the stored value untouched.
        if (s) prefs.SetFloat(key, s->GetValue());
    };
    switch (slot) {
        case 0:
            prefs.SetInt(K::ToggleStableAcro, onOff(ToggleStableAcro));
            break;
        case 1:
            prefs.SetInt(K::ToggleScreenJoystick, onOff(ToggleScreenJoystick));
            UpdateSettingsWindow(slot);
            ControlsChanged();
            return;
        case 2:
            store(SliderThrottle, K::SliderThrottle);
            break;
        case 3:
            store(SliderPitch, K::SliderPitch);
            break;
        case 4:
            store(SliderRoll, K::SliderRoll);
            break;
        case 5:
            store(SliderYaw, K::SliderYaw);
            break;
        case 6:
            store(SliderCameraTilt, K::SliderCameraTilt);
            break;
        case 7:
            store(SliderCurveKey1, K::SliderCurveKey1);
            break;
        case 8:
            store(SliderCurveKey2, K::SliderCurveKey2);
            break;
        case 9:
            // A springing throttle only makes sense with the centred throttle.
            if (prefs.GetInt(K::ToggleThrottleMapping) == 1)
                prefs.SetInt(K::ToggleThrottleReturn, onOff(ToggleThrottleReturn));
            // When the mapping is off nothing was stored above, and this sets the toggle back to
            // what the store holds.
            UpdateSettingsWindow(slot);
            ControlsChanged();
            return;
        case 13:
            store(SliderMaxDroneTilt, K::SliderMaxDroneTilt);
            break;
        case 14:
            prefs.SetInt(K::HorizontalLeftInverted, inverted(Horizontal_Left_Inverted));
            break;
        case 15:
            prefs.SetInt(K::HorizontalRightInverted, inverted(Horizontal_Right_Inverted));
            break;
        case 16:
            prefs.SetInt(K::VerticalLeftInverted, inverted(Vertical_Left_Inverted));
            break;
        case 17:
            prefs.SetInt(K::VerticalRightInverted, inverted(Vertical_Right_Inverted));
            break;
        case 18:
            prefs.SetInt(K::ToggleThrottleMapping, onOff(ToggleThrottleMapping));
            // Keeps the rule of slot 9 from the other side: once the mapping is off, a stored
            // return must not stay on. Slot 9 is refreshed next so that its toggle shows this.
            if (onOff(ToggleThrottleMapping) == -1) prefs.SetInt(K::ToggleThrottleReturn, -1);
            UpdateSettingsWindow(9);
            UpdateSettingsWindow(slot);
            // Full range now: a knob resting at the centre would mean half throttle.
            ControlsChanged();
            return;
        case 19:
            prefs.SetInt(K::ToggleThrottleTiltStable, onOff(ToggleThrottleTiltStable));
            break;
        case 20:
            store(SliderAngularDragAmount, K::SliderAngularDragAmount);
            break;
        case 21:
            store(SliderMass, K::SliderMass);
            break;
        case 22:
            prefs.SetInt(K::ToggleImperialUnits, onOff(ToggleImperialUnits));
            break;
        case 23:
            prefs.SetInt(K::ToggleBotsFillRoom, onOff(ToggleBotsFillRoom));
            break;
        case 24:
            prefs.SetInt(K::SoundMuted, onOff(ToggleMute));
            // ApplySound builds the mix from the store, so the new value has to be stored before
            // the call.
            ApplySound();
            break;
        case 25:
            store(SliderMasterVolume, K::SoundMasterVolume);
            ApplySound();
            break;
        case 26:
            store(SliderMotorsVolume, K::SoundMotorsVolume);
            ApplySound();
            break;
        case 27:
            store(SliderEffectsVolume, K::SoundEffectsVolume);
            ApplySound();
            break;
        case 28:
            prefs.SetInt(K::ShowFrameRate, onOff(ToggleFrameRate));
            break;
        default:
            return;
    }
    UpdateSettingsWindow(slot);
}

// Finds the gamepad axis that is farthest from its recorded rest value and assigns it to the goal.
// The goal "Centered" records the rest values instead, and has to come first, with the sticks let
// go, for the later distances to mean anything. Another goal has to be one of the four axis keys;
// otherwise nothing is assigned.
void SettingsController::GetActiveJoystickAxis(std::string_view goal) {
    const InputDevice& input = GetApp().GetInput();
    float best = 0.0f;
    // The strict comparison below lets the lower number win a tie, and axis 1 stays chosen if none
    // has moved.
    int chosen = 1;
    for (int i = 1; i <= 28; ++i) {
        // Axis names count from 1 and the array from 0. Measuring from rest matters for an axis
        // that does not rest at zero: one going from -1 to 0.2 has moved 1.2 and beats one going
        // from 0 to 0.9.
        const float d = std::fabs(input.GetAxis("Joystick " + std::to_string(i)) - startJoystikAxisValues[i - 1]);
        if (d > best) {
            best = d;
            chosen = i;
        }
    }
    if (goal == "Centered") {
        for (int i = 1; i <= 28; ++i) startJoystikAxisValues[i - 1] = input.GetAxis("Joystick " + std::to_string(i));
    }
    const std::string name = "Joystick " + std::to_string(chosen);
    PilotInput* pipeline = PilotOrNull();
    Preferences& prefs = GetApp().GetPreferences();
    struct Assignment {
        std::string_view goal;
        PilotInput::Stick stick;
    };
    // The goals are the preference keys themselves, so one match gives both the stick to assign
    // and the place to store the axis name.
    static constexpr Assignment kAssignments[] = {
        {K::HorizontalLeft, PilotInput::Stick::Yaw},
        {K::HorizontalRight, PilotInput::Stick::Roll},
        {K::VerticalLeft, PilotInput::Stick::Throttle},
        {K::VerticalRight, PilotInput::Stick::Pitch},
    };
    for (const Assignment& a : kAssignments) {
        if (goal != a.goal) continue;
        if (pipeline) pipeline->UseGamepadAxis(a.stick, name);
        prefs.SetString(a.goal, name);
    }
}

// The rest positions have to be saved before the sequence starts, because it places the knobs
// relative to them. Clearing the flag ends the sequence at its next check, and the knobs are put
// back here.
void SettingsController::isTestingJoysticks(bool b) {
    isTestingJoysticksBool = b;
    if (b) {
        if (GameObject* l = TestJoystickLeft.Get()) startPosTestJoystickLeft = l->GetTransform().GetPosition();
        if (GameObject* r = TestJoystickRight.Get()) startPosTestJoystickRight = r->GetTransform().GetPosition();
        StartSequence(JoystickTesting(), "JoystickTesting");
    } else {
        if (GameObject* l = TestJoystickLeft.Get()) l->GetTransform().SetPosition(startPosTestJoystickLeft);
        if (GameObject* r = TestJoystickRight.Get()) r->GetTransform().SetPosition(startPosTestJoystickRight);
    }
}

// Moves both test knobs with the gamepad, once a frame, until the flag is cleared. Axis names and
// inversions are read again on each pass, so a new assignment shows while the test is still
// running.
Sequence SettingsController::JoystickTesting() {
    while (isTestingJoysticksBool) {
        const InputDevice& input = GetApp().GetInput();
        const Preferences& prefs = GetApp().GetPreferences();
        auto axis = [&](std::string_view nameKey, std::string_view invertKey) {
            // The stored inversion is the factor: an axis at 0.5 with -1 stored gives -0.5.
            return input.GetAxis(prefs.GetString(nameKey)) * static_cast<float>(prefs.GetInt(invertKey));
        };
        const float anchorX = TestJoystickAnchorLeft ? TestJoystickAnchorLeft->GetTransform().GetPosition().x : 0.0f;
        // The distance from the left knob's rest to its anchor is the full travel for both knobs
        // and both directions. With the rest at x = 300 and the anchor at 220, r is 80, and an
        // axis at 0.5 moves the knob by 40.
        const float r = std::fabs(startPosTestJoystickLeft.x - anchorX);
        if (GameObject* l = TestJoystickLeft.Get()) {
            l->GetTransform().SetPosition(
                {startPosTestJoystickLeft.x + r * axis(K::HorizontalLeft, K::HorizontalLeftInverted),
                 startPosTestJoystickLeft.y + r * axis(K::VerticalLeft, K::VerticalLeftInverted), 0.0f});
        }
        if (GameObject* rt = TestJoystickRight.Get()) {
            rt->GetTransform().SetPosition(
                {startPosTestJoystickRight.x + r * axis(K::HorizontalRight, K::HorizontalRightInverted),
                 startPosTestJoystickRight.y + r * axis(K::VerticalRight, K::VerticalRightInverted), 0.0f});
        }
        // Gives control back until the next frame; without this the loop would hold up the game
        // for as long as the flag is set.
        co_await WaitForNextFrame{};
    }
}

}  // namespace qd

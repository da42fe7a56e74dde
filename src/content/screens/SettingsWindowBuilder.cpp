#include "content/screens/SettingsWindowBuilder.h"

#include <string>
#include <utility>

#include "content/CurveBackground.h"
#include "content/screens/UiBuilder.h"
#include "flight/AcroDroneToggle.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "settings/CurveVisualizer.h"
#include "settings/SettingsController.h"

namespace qd {

namespace {

using Refs = SettingsWindowRefs;

struct ChoiceRow {
    const char* name;
    Str caption;
    int slot;
    Refs::Choice Refs::*row;
    Str offText, onText;
};

struct RangeRow {
    const char* name;
    Str caption;
    float min, max;
    int slot;
    Refs::Range Refs::*row;
    bool showsValue;
};

struct InversionRow {
    const char* name;
    Str caption;
    int slot;
    Toggle* Refs::*toggle;
};

constexpr ChoiceRow kChoices[] = {
    {"Flight Mode", Str::FlightMode, 0, &Refs::flightMode, Str::Stable, Str::Acro},
    {"Input", Str::Input, 1, &Refs::input, Str::ScreenSticks, Str::Gamepad},
    {"Throttle Return", Str::ThrottleReturn, 9, &Refs::throttleReturn, Str::Off, Str::On},
    {"Centred Throttle", Str::CentredThrottle, 18, &Refs::centredThrottle, Str::Off, Str::On},
    {"Hold Height", Str::HoldHeight, 19, &Refs::holdHeight, Str::Off, Str::On},
};

// Ranges hold every preset's value with room on both sides.
constexpr RangeRow kRanges[] = {
    {"Throttle", Str::Throttle, 0.5f, 6.0f, 2, &Refs::throttle, true},
    {"Pitch", Str::Pitch, 0.2f, 3.0f, 3, &Refs::pitch, true},
    {"Roll", Str::Roll, 0.2f, 3.0f, 4, &Refs::roll, true},
    {"Yaw", Str::Yaw, 0.2f, 3.0f, 5, &Refs::yaw, true},
    {"Camera Tilt", Str::CameraTilt, 0.0f, 60.0f, 6, &Refs::cameraTilt, true},
    {"Curve Centre", Str::CurveCentre, -1.0f, 2.0f, 7, &Refs::curveCentre, false},
    {"Curve End", Str::CurveEnd, 0.0f, 3.0f, 8, &Refs::curveEnd, false},
    {"Max Tilt", Str::MaxTilt, 10.0f, 60.0f, 13, &Refs::maxTilt, true},
    {"Angular Drag", Str::AngularDrag, 1.0f, 40.0f, 20, &Refs::angularDrag, true},
    {"Mass", Str::Mass, 0.2f, 2.0f, 21, &Refs::mass, true},
};

constexpr InversionRow kInversions[] = {
    {"Invert Yaw", Str::InvertYaw, 14, &Refs::invertYaw},
    {"Invert Roll", Str::InvertRoll, 15, &Refs::invertRoll},
    {"Invert Throttle", Str::InvertThrottle, 16, &Refs::invertThrottle},
    {"Invert Pitch", Str::InvertPitch, 17, &Refs::invertPitch},
};

// The drone, under the input curve: the acro drone flies on a model of its own, so the choice
// stands apart from the rows that shape the racing drone. It takes effect at once.
Refs::Choice BuildDroneChoice(UiBuilder& ui, GameObject& window) {
    Refs::Choice out;
    GameObject& r = ui.Element("Drone", window, {0.69f, 1}, {0.98f, 1}, {0, -250}, {0, 28}, {0.5f, 1});
    ui.Translated(ui.Element("Drone Caption", r, {0, 0}, {0.26f, 1}, {0, 0}, {0, 0}), Str::Drone, 18, TextAnchor::MiddleLeft);
    out.offCaption = &ui.Translated(ui.Element("Drone Off", r, {0.26f, 0}, {0.56f, 1}, {0, 0}, {0, 0}), Str::Racing, 18,
                                    TextAnchor::MiddleRight);
    GameObject& toggleObject = ui.Element("Drone Toggle", r, {0.59f, 0}, {0.7f, 1}, {0, 0}, {0, 0});
    ui.Panel(toggleObject, {0.3f, 0.3f, 0.3f, 1});
    out.toggle = &toggleObject.AddComponent<Toggle>();
    out.onCaption = &ui.Translated(ui.Element("Drone On", r, {0.73f, 0}, {1, 1}, {0, 0}, {0, 0}), Str::Acro, 18, TextAnchor::MiddleLeft);
    auto& choice = toggleObject.AddComponent<AcroDroneToggle>();
    choice.toggle = *out.toggle;
    choice.racingCaption = *out.offCaption;
    choice.acroCaption = *out.onCaption;
    out.toggle->onValueChanged = [choice = Ref<AcroDroneToggle>(choice)](bool acro) {
        if (choice) choice->Choose(acro);
    };
    return out;
}

}  // namespace

SettingsWindowRefs BuildSettingsWindow(UiBuilder& ui, GameObject& canvas, Ref<SettingsController> controller,
                                       std::function<void()> openWizard) {
    Refs out;
    GameObject& window = ui.Element("Settings Window", canvas, {0.02f, 0.02f}, {0.98f, 0.98f}, {0, 0}, {0, 0});
    ui.Panel(window, {0.05f, 0.07f, 0.1f, 0.96f});
    float y = -40.0f;
    // The input curve as the two curve sliders shape it, beside the rows.
    GameObject& curve = ui.Element("ImageInputCurve", window, {0.69f, 1}, {0.98f, 1}, {0, -60}, {0, 172}, {0.5f, 1});
    auto& curveImage = curve.AddComponent<Image>();
    curveImage.raycastTarget = false;
    curveImage.preserveAspect = true;
    curve.AddComponent<CurveVisualizer>().defaultImage = MakeCurveBackground();
    out.inputCurve = &curve;
    out.drone = BuildDroneChoice(ui, window);
    auto row = [&](const char* name, Str caption) -> GameObject& {
        GameObject& r = ui.Element(name, window, {0, 1}, {0.68f, 1}, {0, y}, {-30, 28}, {0.5f, 1});
        y -= 30.0f;
        ui.Translated(ui.Element(std::string(name) + " Caption", r, {0, 0}, {0.3f, 1}, {0, 0}, {0, 0}), caption, 18, TextAnchor::MiddleRight);
        return r;
    };
    auto control = [&](GameObject& r, const char* name, const char* part, Vector2 from, Vector2 to) -> GameObject& {
        GameObject& o = ui.Element(std::string(name) + " " + part, r, from, to, {0, 0}, {0, 0});
        ui.Panel(o, {0.3f, 0.3f, 0.3f, 1});
        return o;
    };
    // Every control stores itself through its slot when the player changes it.
    auto toggleIn = [&](GameObject& r, const char* name, int slot, Vector2 from = {0.35f, 0}, Vector2 to = {0.45f, 1}) -> Toggle* {
        auto& toggle = control(r, name, "Toggle", from, to).AddComponent<Toggle>();
        toggle.onValueChanged = [controller, slot](bool) {
            if (controller) controller->SetSettingsWindow(slot);
        };
        return &toggle;
    };
    for (const ChoiceRow& line : kChoices) {
        GameObject& r = row(line.name, line.caption);
        GameObject& off = ui.Element(std::string(line.name) + " Off", r, {0.35f, 0}, {0.62f, 1}, {0, 0}, {0, 0});
        GameObject& on = ui.Element(std::string(line.name) + " On", r, {0.75f, 0}, {1, 1}, {0, 0}, {0, 0});
        Refs::Choice& choice = out.*(line.row);
        choice.offCaption = &ui.Translated(off, line.offText, 18, TextAnchor::MiddleRight);
        choice.onCaption = &ui.Translated(on, line.onText, 18, TextAnchor::MiddleLeft);
        choice.toggle = toggleIn(r, line.name, line.slot, {0.64f, 0}, {0.73f, 1});
    }
    for (const RangeRow& line : kRanges) {
        GameObject& r = row(line.name, line.caption);
        auto& slider = control(r, line.name, "Slider", {0.35f, 0.2f}, {0.8f, 0.8f}).AddComponent<Slider>();
        slider.minValue = line.min;
        slider.maxValue = line.max;
        const int slot = line.slot;
        slider.onValueChanged = [controller, slot](float) {
            if (controller) controller->SetSettingsWindow(slot);
        };
        Refs::Range& range = out.*(line.row);
        range.slider = &slider;
        if (line.showsValue) {
            GameObject& value = ui.Element(std::string(line.name) + " Value", r, {0.82f, 0}, {1, 1}, {0, 0}, {0, 0});
            range.value = &ui.Label(value, "", 18, TextAnchor::MiddleLeft);
        }
    }
    for (const InversionRow& line : kInversions) out.*(line.toggle) = toggleIn(row(line.name, line.caption), line.name, line.slot);

    struct PresetButton {
        Str caption;
        void (SettingsController::*apply)();
    };
    const PresetButton presets[] = {{Str::Default, &SettingsController::DefaultValues},
                                    {Str::Beginner, &SettingsController::BeginnerValues},
                                    {Str::Amateur, &SettingsController::AmateurValues},
                                    {Str::Pro, &SettingsController::ProValues}};
    // Five buttons share the bottom edge: the four presets and the wizard.
    float x = 0.0f;
    for (const PresetButton& p : presets) {
        const std::string name = p.caption == Str::Pro ? "Preset Pro" : "Preset " + std::to_string(static_cast<int>(p.caption));
        GameObject& b = ui.Element(name, window, {x + 0.01f, 0}, {x + 0.19f, 0}, {0, 20}, {0, 40}, {0.5f, 0});
        ui.ButtonWith(b, [controller, apply = p.apply] {
            if (controller) ((*controller).*apply)();
        });
        ui.Caption(b, p.caption, 18);
        x += 0.2f;
    }
    const Ref<GameObject> windowRef(window);
    ui.CloseButton("Close Settings", window, [windowRef] {
        if (windowRef) windowRef->SetActive(false);
    });
    GameObject& reopen = ui.Element("Open Wizard", window, {0.81f, 0}, {0.99f, 0}, {0, 20}, {0, 40}, {0.5f, 0});
    ui.ButtonWith(reopen, [windowRef, openWizard = std::move(openWizard)] {
        if (windowRef) windowRef->SetActive(false);
        openWizard();
    });
    ui.Caption(reopen, Str::SetupWizard, 18);
    window.SetActive(false);
    out.window = &window;
    out.open = [windowRef] {
        if (windowRef) windowRef->SetActive(true);
    };
    return out;
}

}  // namespace qd

#include "content/screens/SettingsWindowBuilder.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "content/CurveBackground.h"
#include "content/screens/CameraPageBuilder.h"
#include "content/screens/OrientationLayout.h"
#include "content/screens/RatesPageBuilder.h"
#include "content/screens/SettingsRowBuilder.h"
#include "content/screens/SoundDisplayPageBuilder.h"
#include "content/screens/UiBuilder.h"
#include "content/screens/ViewPageBuilder.h"
#include "controls/KeyBindingRows.h"
#include "flight/AcroDroneToggle.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "profile/PrefKeys.h"
#include "profile/SettingRanges.h"
#include "settings/CurveVisualizer.h"
#include "settings/SettingsController.h"
#include "settings/SettingsPages.h"

namespace qd {

namespace {

using Refs = SettingsWindowRefs;
using Layout = OrientationLayout::Layout;

// One on/off row without state captions, so it fills a plain Toggle pointer instead of a Choice.
struct InversionRow {
    const char* name;
    Str caption;
    int slot;
    Toggle* Refs::*toggle;
};

// Slots are not in screen order: Throttle Return has 9 but stands third. No two rows in the three
// tables share a slot, and a new row needs one that SetSettingsWindow understands.
constexpr ChoiceRow kChoices[] = {
    {"Flight Mode", Str::FlightMode, 0, &Refs::flightMode, Str::Stable, Str::Acro},
    {"Input", Str::Input, 1, &Refs::input, Str::ScreenSticks, Str::Gamepad},
    {"Throttle Return", Str::ThrottleReturn, 9, &Refs::throttleReturn, Str::Off, Str::On},
    {"Centred Throttle", Str::CentredThrottle, 18, &Refs::centredThrottle, Str::Off, Str::On},
    {"Hold Height", Str::HoldHeight, 19, &Refs::holdHeight, Str::Off, Str::On},
    {"Units", Str::Units, 22, &Refs::units, Str::Metric, Str::Imperial},
    {"Bots", Str::BotsFillRoom, 23, &Refs::bots, Str::Off, Str::On},
};

// The thrust ceiling is a mass the motors could lift; pitch, roll and yaw are strengths
// without a unit.
constexpr RangeRow kRanges[] = {
    {"Throttle", Str::Throttle, PrefKeys::SliderThrottle, 2, &Refs::throttle, true, "kg"},
    {"Pitch", Str::Pitch, PrefKeys::SliderPitch, 3, &Refs::pitch, true, "\u00d7"},
    {"Roll", Str::Roll, PrefKeys::SliderRoll, 4, &Refs::roll, true, "\u00d7"},
    {"Yaw", Str::Yaw, PrefKeys::SliderYaw, 5, &Refs::yaw, true, "\u00d7"},
    {"Camera Tilt", Str::CameraTilt, PrefKeys::SliderCameraTilt, 6, &Refs::cameraTilt, true, "\u00b0"},
    {"Curve Centre", Str::CurveCentre, PrefKeys::SliderCurveKey1, 7, &Refs::curveCentre, false, ""},
    {"Curve End", Str::CurveEnd, PrefKeys::SliderCurveKey2, 8, &Refs::curveEnd, false, ""},
    {"Max Tilt", Str::MaxTilt, PrefKeys::SliderMaxDroneTilt, 13, &Refs::maxTilt, true, "\u00b0"},
    {"Angular Drag", Str::AngularDrag, PrefKeys::SliderAngularDragAmount, 20, &Refs::angularDrag, true, "/s"},
    {"Mass", Str::Mass, PrefKeys::SliderMass, 21, &Refs::mass, true, "kg"},
};

constexpr InversionRow kInversions[] = {
    {"Invert Yaw", Str::InvertYaw, 14, &Refs::invertYaw},
    {"Invert Roll", Str::InvertRoll, 15, &Refs::invertRoll},
    {"Invert Throttle", Str::InvertThrottle, 16, &Refs::invertThrottle},
    {"Invert Pitch", Str::InvertPitch, 17, &Refs::invertPitch},
};

// The drone, under the keys: the acro drone flies on a model of its own, so the choice stands
// apart from the rows that shape the racing drone. It takes effect at once.
Refs::Choice BuildDroneChoice(UiBuilder& ui, GameObject& side, float y) {
    Refs::Choice out;
    GameObject& r = ui.Element("Drone", side, {0, 1}, {1, 1}, {0, y}, {0, 28}, {0.5f, 1});
    ui.Translated(ui.Element("Drone Caption", r, {0, 0}, {0.26f, 1}, {0, 0}, {0, 0}), Str::Drone, 18,
                  TextAnchor::MiddleLeft);
    out.offCaption = &ui.Translated(ui.Element("Drone Off", r, {0.26f, 0}, {0.56f, 1}, {0, 0}, {0, 0}), Str::Racing, 18,
                                    TextAnchor::MiddleRight);
    GameObject& toggleObject = ui.Element("Drone Toggle", r, {0.59f, 0}, {0.7f, 1}, {0, 0}, {0, 0});
    ui.Panel(toggleObject, {0.3f, 0.3f, 0.3f, 1});
    out.toggle = &toggleObject.AddComponent<Toggle>();
    out.onCaption = &ui.Translated(ui.Element("Drone On", r, {0.73f, 0}, {1, 1}, {0, 0}, {0, 0}), Str::Acro, 18,
                                   TextAnchor::MiddleLeft);
    auto& choice = toggleObject.AddComponent<AcroDroneToggle>();
    choice.toggle = *out.toggle;
    choice.racingCaption = *out.offCaption;
    choice.acroCaption = *out.onCaption;
    out.toggle->onValueChanged = [choice = Ref<AcroDroneToggle>(choice)](bool acro) {
        if (choice) choice->Choose(acro);
    };
    return out;
}

// The bindings' rows, in the order of KeyBindings::All.
constexpr Str kBindingCaptions[] = {Str::KeyLeftStickUp,    Str::KeyLeftStickDown,  Str::KeyLeftStickLeft,
                                    Str::KeyLeftStickRight, Str::KeyRightStickUp,   Str::KeyRightStickDown,
                                    Str::KeyRightStickLeft, Str::KeyRightStickRight};

// The keys' rows, beside the settings' rows.
constexpr float kRowPitch = 28.0f;
constexpr float kRowHeight = 26.0f;
constexpr float kSideHeight = 530.0f;
// The tabs' strip at the top of the window, above every page.
constexpr float kTabsHeight = 48.0f;

// The object must already have a RectTransform, since the pointer is dereferenced without a test.
void AddLayout(OrientationLayout& layouts, GameObject& o, const Layout& landscape, const Layout& portrait) {
    layouts.Add(*o.GetComponent<RectTransform>(), landscape, portrait);
}

// The input curve, and the keys with their rows and the button that brings the defaults back.
void BuildSide(UiBuilder& ui, GameObject& side, Refs& out, OrientationLayout& layouts) {
    GameObject& curve = ui.Element("ImageInputCurve", side, {0, 1}, {1, 1}, {0, 0}, {0, 172}, {0.5f, 1});
    // A portrait screen has the curve beside the inversions' short rows, where it leaves room
    // for the keys above the bottom buttons.
    AddLayout(layouts, curve, {{0, 1}, {1, 1}, {0, 0}, {0, 172}, {0.5f, 1}},
              {{0.5f, 1}, {1, 1}, {0, 0}, {0, 172}, {0.5f, 1}});
    auto& curveImage = curve.AddComponent<Image>();
    curveImage.raycastTarget = false;
    curveImage.preserveAspect = true;
    curve.AddComponent<CurveVisualizer>().defaultImage = MakeCurveBackground();
    out.inputCurve = &curve;

    GameObject& keysObject = ui.Element("Key Bindings", side, {0, 1}, {1, 1}, {0, -184}, {0, 306}, {0.5f, 1});
    auto& keys = keysObject.AddComponent<KeyBindingRows>();
    out.keys = &keys;
    const Ref<KeyBindingRows> keysRef(keys);
    GameObject& title = ui.Element("Keys Title", keysObject, {0, 1}, {1, 1}, {0, 0}, {0, kRowHeight}, {0.5f, 1});
    ui.Translated(ui.Element("Keys Title Caption", title, {0, 0}, {0.62f, 1}, {0, 0}, {0, 0}), Str::Keys, 18,
                  TextAnchor::MiddleRight)
        .fontStyle = FontStyle::Bold;
    GameObject& waiting = ui.Element("Keys Waiting", title, {0.65f, 0}, {1, 1}, {0, 0}, {0, 0});
    ui.Translated(waiting, Str::PressAKey, 17, TextAnchor::MiddleLeft).color = kWarning;
    keys.waiting = waiting;
    float y = -kRowPitch - 4.0f;
    for (std::size_t i = 0; i < std::size(kBindingCaptions); ++i, y -= kRowPitch) {
        const std::string name = "Key Binding " + std::to_string(i);
        GameObject& row = ui.Element(name, keysObject, {0, 1}, {1, 1}, {0, y}, {0, kRowHeight}, {0.5f, 1});
        ui.Translated(ui.Element(name + " Caption", row, {0, 0}, {0.62f, 1}, {0, 0}, {0, 0}), kBindingCaptions[i], 18,
                      TextAnchor::MiddleRight);
        GameObject& button = ui.Element(name + " Key", row, {0.65f, 0}, {1, 1}, {0, 0}, {0, 0});
        const int index = static_cast<int>(i);
        ui.ButtonWith(button, [keysRef, index] {
            if (keysRef) keysRef->Listen(index);
        });
        keys.keyLabels[i] = ui.Label(ui.Element(name + " Key Label", button, {0, 0}, {1, 1}, {0, 0}, {0, 0}), "", 18);
    }
    GameObject& restore = ui.Element("Default Keys", keysObject, {0.4f, 1}, {1, 1}, {0, y - 6.0f}, {0, 34}, {0.5f, 1});
    ui.ButtonWith(restore, [keysRef] {
        if (keysRef) keysRef->RestoreDefaults();
    });
    ui.Caption(restore, Str::DefaultKeys, 17);
    waiting.SetActive(false);
    out.drone = BuildDroneChoice(ui, side, -184.0f - 306.0f - 10.0f);
}

}  // namespace

void BuildFlightPage(UiBuilder& ui, GameObject& page, SettingsPageContext& context) {
    Refs& out = context.refs;
    OrientationLayout& layouts = OrientationLayout::Of(context.canvas);
    // Rows on the left, the curve and the keys beside them; a portrait screen has the width for
    // one column only, and shows the side under the rows.
    GameObject& rows = ui.Element("Settings Rows", page, {0, 1}, {0.62f, 1}, {0, 0}, {-20, 0}, {0.5f, 1});
    GameObject& side = ui.Element("Settings Side", page, {0.63f, 1}, {0.98f, 1}, {0, -12}, {0, kSideHeight}, {0.5f, 1});
    BuildSide(ui, side, out, layouts);

    SettingsRowBuilder builder(ui, rows, context.controller);
    for (const ChoiceRow& line : kChoices) builder.Choice(line, out);
    for (const RangeRow& line : kRanges) builder.Range(line, out);
    for (const InversionRow& line : kInversions)
        out.*(line.toggle) = builder.PlainToggle(line.name, line.caption, line.slot);

    const float rowsHeight = builder.Height();
    const float inversionsTop = rowsHeight - static_cast<float>(std::size(kInversions)) * SettingsRowBuilder::kRowPitch;
    AddLayout(layouts, rows, {{0, 1}, {0.62f, 1}, {0, 0}, {-20, rowsHeight}, {0.5f, 1}},
              {{0, 1}, {1, 1}, {0, 0}, {-30, rowsHeight}, {0.5f, 1}});
    AddLayout(layouts, side, {{0.63f, 1}, {0.98f, 1}, {0, -12}, {0, kSideHeight}, {0.5f, 1}},
              {{0, 1}, {1, 1}, {0, -inversionsTop}, {-60, kSideHeight}, {0.5f, 1}});
}

namespace {

using PageBuilder = void (*)(UiBuilder&, GameObject& page, SettingsPageContext&);

struct PageEntry {
    const char* name;
    Str caption;
    PageBuilder build;
};

void BuildAcroRatesPage(UiBuilder& ui, GameObject& page, SettingsPageContext&) { BuildRatesPage(ui, page); }

// What the window draws and the pilot's camera, in a column on the left as the other pages' rows
// stand: the quality level, then the field of view and the lens.
void BuildGraphicsPage(UiBuilder& ui, GameObject& page, SettingsPageContext& context) {
    OrientationLayout& layouts = OrientationLayout::Of(context.canvas);
    GameObject& view = ui.Element("View Page", page, {0, 1}, {0.62f, 1}, {0, -14}, {-20, 28}, {0.5f, 1});
    BuildViewPage(ui, view);
    AddLayout(layouts, view, {{0, 1}, {0.62f, 1}, {0, -14}, {-20, 28}, {0.5f, 1}},
              {{0, 1}, {1, 1}, {0, -14}, {-50, 28}, {0.5f, 1}});
    GameObject& camera = ui.Element("Camera Page", page, {0, 1}, {0.62f, 1}, {0, -50}, {0, 90}, {0.5f, 1});
    BuildCameraPage(ui, camera);
    AddLayout(layouts, camera, {{0, 1}, {0.62f, 1}, {0, -50}, {0, 90}, {0.5f, 1}},
              {{0, 1}, {1, 1}, {0, -50}, {-30, 90}, {0.5f, 1}});
}

// The window's pages in the order of their tabs. A page is one entry here and a function that
// fills it; the tabs share the strip whatever their number.
constexpr PageEntry kPages[] = {
    {"Flight", Str::FlightPage, &BuildFlightPage},
    {"Sound", Str::SoundAndDisplayPage, &BuildSoundDisplayPage},
    {"Rates", Str::AcroRatesTitle, &BuildAcroRatesPage},
    {"Graphics", Str::GraphicsQuality, &BuildGraphicsPage},
};

// Each page under its tab: a page fills the window below the strip, with the presets drawn over
// its bottom edge.
void BuildPages(UiBuilder& ui, GameObject& window, SettingsPageContext& context) {
    auto& pages = window.AddComponent<SettingsPages>();
    const float count = static_cast<float>(std::size(kPages));
    // Room is left at the right for the close button.
    const float step = std::min(0.24f, 0.9f / count);
    const Ref<SettingsPages> pagesRef(pages);
    float x = 0.015f;
    for (std::size_t i = 0; i < std::size(kPages); ++i, x += step) {
        const PageEntry& entry = kPages[i];
        GameObject& tab = ui.Element(std::string("Settings Tab ") + entry.name, window, {x, 1}, {x + step - 0.01f, 1},
                                     {0, -8}, {0, kTabsHeight - 14}, {0.5f, 1});
        ui.ButtonWith(tab, [pagesRef, i] {
            if (pagesRef) pagesRef->Show(i);
        });
        Image& panel = *tab.GetComponent<Image>();
        Text& caption = ui.Caption(tab, entry.caption, 18);
        GameObject& page = ui.Element(std::string("Settings Page ") + entry.name, window, {0, 0}, {1, 1},
                                      {0, -kTabsHeight}, {0, -kTabsHeight}, {0.5f, 1});
        entry.build(ui, page, context);
        pages.pages.push_back({page, panel, caption});
    }
    pages.Show(0);
    const Ref<SettingsController> controller = context.controller;
    pages.onOpen = [controller] {
        if (controller) controller->UpdateSoundAndDisplay();
    };
}

}  // namespace

SettingsWindowRefs BuildSettingsWindow(UiBuilder& ui, GameObject& canvas, Ref<SettingsController> controller,
                                       std::function<void()> openWizard) {
    Refs out;
    GameObject& window = ui.Element("Settings Window", canvas, {0.02f, 0.02f}, {0.98f, 0.98f}, {0, 0}, {0, 0});
    // Solid: the flight goes on behind it, and a ghost of the moving scene would blur its rows.
    ui.Panel(window, {0.05f, 0.07f, 0.1f, 1.0f});
    OrientationLayout& layouts = OrientationLayout::Of(canvas);
    SettingsPageContext context{canvas, controller, out};
    BuildPages(ui, window, context);

    struct PresetButton {
        Str caption;
        void (SettingsController::*apply)();
    };
    const PresetButton presets[] = {{Str::Default, &SettingsController::DefaultValues},
                                    {Str::Beginner, &SettingsController::BeginnerValues},
                                    {Str::Amateur, &SettingsController::AmateurValues},
                                    {Str::Pro, &SettingsController::ProValues}};
    // Five buttons share the bottom edge, the four presets and the wizard; on a portrait screen
    // the wizard goes above the presets.
    float x = 0.0f;
    float portraitX = 0.0f;
    for (const PresetButton& p : presets) {
        const std::string name =
            p.caption == Str::Pro ? "Preset Pro" : "Preset " + std::to_string(static_cast<int>(p.caption));
        GameObject& b = ui.Element(name, window, {x + 0.01f, 0}, {x + 0.19f, 0}, {0, 20}, {0, 40}, {0.5f, 0});
        ui.ButtonWith(b, [controller, apply = p.apply] {
            if (controller) ((*controller).*apply)();
        });
        ui.Caption(b, p.caption, 18);
        AddLayout(layouts, b, {{x + 0.01f, 0}, {x + 0.19f, 0}, {0, 20}, {0, 40}, {0.5f, 0}},
                  {{portraitX + 0.01f, 0}, {portraitX + 0.24f, 0}, {0, 20}, {0, 40}, {0.5f, 0}});
        x += 0.2f;
        portraitX += 0.245f;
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
    AddLayout(layouts, reopen, {{0.81f, 0}, {0.99f, 0}, {0, 20}, {0, 40}, {0.5f, 0}},
              {{0.3f, 0}, {0.7f, 0}, {0, 72}, {0, 40}, {0.5f, 0}});
    window.SetActive(false);
    out.window = &window;
    out.open = [windowRef] {
        if (windowRef) windowRef->SetActive(true);
    };
    return out;
}

}  // namespace qd

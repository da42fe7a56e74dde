/*
 * Lays out one caption-and-control row for each camera setting and wires the controls to a
 * CameraPage component that it adds to the page. A player's change goes from the control's
 * callback to CameraPage, which also holds the slider, the value label and the toggle. No stored
 * setting is read here.
 */
#include "content/screens/CameraPageBuilder.h"

#include "content/screens/UiBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "profile/PrefKeys.h"
#include "profile/SettingRanges.h"
#include "settings/CameraPage.h"

namespace qd {

namespace {

constexpr float kRowPitch = 36.0f;
constexpr float kRowHeight = 28.0f;
constexpr float kCaptionEnd = 0.46f;

}  // namespace

void BuildCameraPage(UiBuilder& ui, GameObject& page) {
    auto& rows = page.AddComponent<CameraPage>();
    const Ref<CameraPage> ref(rows);
    float y = -10.0f;
    // Captures `y` by reference and lowers it after each row, so the order of the calls is the
    // order on the page. The tops lie at -10 and then -46, which leaves 8 units between rows 28
    // high.
    const auto row = [&](const char* name, Str caption) -> GameObject& {
        GameObject& r = ui.Element(name, page, {0, 1}, {1, 1}, {0, y}, {-20, kRowHeight}, {0.5f, 1});
        y -= kRowPitch;
        ui.Translated(ui.Element(std::string(name) + " Caption", r, {0, 0}, {kCaptionEnd, 1}, {0, 0}, {0, 0}), caption,
                      18, TextAnchor::MiddleRight);
        return r;
    };
    const auto control = [&](GameObject& r, const std::string& name, Vector2 from, Vector2 to) -> GameObject& {
        GameObject& o = ui.Element(name, r, from, to, {0, 0}, {0, 0});
        ui.Panel(o, {0.3f, 0.3f, 0.3f, 1});
        return o;
    };

    GameObject& view = row("Field Of View", Str::FieldOfView);
    auto& slider = control(view, "Field Of View Slider", {0.48f, 0.2f}, {0.8f, 0.8f}).AddComponent<Slider>();
    // Without an entry in the table the slider keeps its own limits. They are set before the
    // callback is attached, so setting them cannot reach PlayerFieldOfView.
    if (const SettingRanges::Range* range = SettingRanges::Find(PrefKeys::SliderFieldOfView)) {
        slider.minValue = range->min;
        slider.maxValue = range->max;
    }
    slider.wholeNumbers = true;
    slider.onValueChanged = [ref](float degrees) {
        if (ref) ref->PlayerFieldOfView(degrees);
    };
    rows.fieldOfView = slider;
    rows.fieldOfViewValue = ui.Label(ui.Element("Field Of View Value", view, {0.85f, 0}, {1, 1}, {0, 0}, {0, 0}), "",
                                     18, TextAnchor::MiddleLeft);

    GameObject& lens = row("Lens", Str::WideLens);
    auto& toggle = control(lens, "Lens Toggle", {0.48f, 0}, {0.58f, 1}).AddComponent<Toggle>();
    toggle.onValueChanged = [ref](bool on) {
        if (ref) ref->PlayerLens(on);
    };
    rows.lens = toggle;
}

}  // namespace qd

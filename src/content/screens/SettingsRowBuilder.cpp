/*
 * Lays out settings rows from the top of a column downwards, each a caption with a toggle or
 * slider beside it. The public methods each start with Row, which places the row and moves the
 * shared offset down, so the order of calls is the order on screen. Controls report a change to
 * the settings controller by slot number alone, without the new value.
 */
#include "content/screens/SettingsRowBuilder.h"

#include <string>

#include "content/screens/UiBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "profile/SettingRanges.h"
#include "settings/SettingsController.h"

namespace qd {

namespace {

// A share of the row's width; the controls begin at 0.38 or further right, so raising this past
// that would run captions into them.
constexpr float kCaptionEnd = 0.36f;

}  // namespace

GameObject& SettingsRowBuilder::Row(const char* name, Str caption) {
    GameObject& r = ui_.Element(name, column_, {0, 1}, {1, 1}, {0, y_}, {0, kRowHeight}, {0.5f, 1});
    // Moved after the row is placed: the first is at 0, the second at -27, and after two rows
    // Height gives 54.
    y_ -= kRowPitch;
    ui_.Translated(ui_.Element(std::string(name) + " Caption", r, {0, 0}, {kCaptionEnd, 1}, {0, 0}, {0, 0}), caption,
                   18, TextAnchor::MiddleRight);
    return r;
}

GameObject& SettingsRowBuilder::Control(GameObject& row, const char* name, const char* part, Vector2 from, Vector2 to) {
    GameObject& o = ui_.Element(std::string(name) + " " + part, row, from, to, {0, 0}, {0, 0});
    ui_.Panel(o, {0.3f, 0.3f, 0.3f, 1});
    return o;
}

Toggle* SettingsRowBuilder::ToggleIn(GameObject& row, const char* name, int slot, Vector2 from, Vector2 to) {
    auto& toggle = Control(row, name, "Toggle", from, to).AddComponent<Toggle>();
    toggle.onValueChanged = [controller = controller_, slot](bool) {
        if (controller) controller->SetSettingsWindow(slot);
    };
    return &toggle;
}

// The line's member pointer picks which choice of the window's references is filled, so two lines
// with the same pointer would overwrite each other.
void SettingsRowBuilder::Choice(const ChoiceRow& line, SettingsWindowRefs& out) {
    GameObject& r = Row(line.name, line.caption);
    GameObject& off = ui_.Element(std::string(line.name) + " Off", r, {0.38f, 0}, {0.63f, 1}, {0, 0}, {0, 0});
    GameObject& on = ui_.Element(std::string(line.name) + " On", r, {0.75f, 0}, {1, 1}, {0, 0}, {0, 0});
    SettingsWindowRefs::Choice& choice = out.*(line.row);
    choice.offCaption = &ui_.Translated(off, line.offText, 18, TextAnchor::MiddleRight);
    choice.onCaption = &ui_.Translated(on, line.onText, 18, TextAnchor::MiddleLeft);
    choice.toggle = ToggleIn(r, line.name, line.slot, {0.65f, 0}, {0.73f, 1});
}

void SettingsRowBuilder::Range(const RangeRow& line, SettingsWindowRefs& out) {
    GameObject& r = Row(line.name, line.caption);
    auto& slider = Control(r, line.name, "Slider", {0.38f, 0.2f}, {0.78f, 0.8f}).AddComponent<Slider>();
    // A key without a range leaves the slider with the limits it was created with.
    if (const SettingRanges::Range* range = SettingRanges::Find(line.key)) {
        slider.minValue = range->min;
        slider.maxValue = range->max;
    }
    slider.onValueChanged = [controller = controller_, slot = line.slot](float) {
        if (controller) controller->SetSettingsWindow(slot);
    };
    SettingsWindowRefs::Range& range = out.*(line.row);
    range.slider = &slider;
    if (line.showsValue) {
        GameObject& value = ui_.Element(std::string(line.name) + " Value", r, {0.79f, 0}, {0.91f, 1}, {0, 0}, {0, 0});
        range.value = &ui_.Label(value, "", 18, TextAnchor::MiddleRight);
    }
    // Reads the first character, so the unit may be empty but must not be null; an empty one
    // leaves the unit reference unset.
    if (*line.unit) {
        GameObject& unit = ui_.Element(std::string(line.name) + " Unit", r, {0.92f, 0}, {1, 1}, {0, 0}, {0, 0});
        range.unit = &ui_.Label(unit, line.unit, 17, TextAnchor::MiddleLeft);
        range.unit->color = {0.75f, 0.78f, 0.82f, 1};
    }
}

Toggle* SettingsRowBuilder::PlainToggle(const char* name, Str caption, int slot) {
    return ToggleIn(Row(name, caption), name, slot, {0.38f, 0}, {0.46f, 1});
}

}  // namespace qd

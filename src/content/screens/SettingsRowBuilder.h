#pragma once

#include <string_view>

#include "content/StringTables.h"
#include "content/screens/SettingsWindowBuilder.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"

namespace qd {

class GameObject;
class SettingsController;
class Toggle;
class UiBuilder;

// A setting with two named states: the toggle between its two captions.
struct ChoiceRow {
    const char* name;
    Str caption;
    int slot;
    SettingsWindowRefs::Choice SettingsWindowRefs::*row;
    Str offText, onText;
};

// A setting on a range (the setting's own, from SettingRanges), with its value beside the slider
// where it shows one.
struct RangeRow {
    const char* name;
    Str caption;
    std::string_view key;
    int slot;
    SettingsWindowRefs::Range SettingsWindowRefs::*row;
    bool showsValue;
    const char* unit;  // beside the value; empty for a plain factor
};

// The rows of a page of the settings window, one under the other from the top of `column`: the
// caption on the left, the control beside it. Every control stores itself through its slot of
// the settings controller when the player changes it.
class SettingsRowBuilder {
public:
    static constexpr float kRowPitch = 27.0f;
    static constexpr float kRowHeight = 25.0f;

    SettingsRowBuilder(UiBuilder& ui, GameObject& column, Ref<SettingsController> controller)
        : ui_(ui), column_(column), controller_(controller) {}

    GameObject& Row(const char* name, Str caption);
    void Choice(const ChoiceRow& line, SettingsWindowRefs& out);
    void Range(const RangeRow& line, SettingsWindowRefs& out);
    // A toggle alone beside its caption.
    Toggle* PlainToggle(const char* name, Str caption, int slot);

    // How far down the rows built so far reach.
    float Height() const { return -y_; }

private:
    GameObject& Control(GameObject& row, const char* name, const char* part, Vector2 from, Vector2 to);
    Toggle* ToggleIn(GameObject& row, const char* name, int slot, Vector2 from, Vector2 to);

    UiBuilder& ui_;
    GameObject& column_;
    Ref<SettingsController> controller_;
    float y_ = 0.0f;
};

}  // namespace qd

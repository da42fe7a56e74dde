/*
 * Writes the help for the keys into two labels, line for line. Refresh saves the mode and the
 * eight keys it wrote, and Update compares them with the preferences each frame through Changed,
 * so the text is built again only when one of them differs.
 */
#include "controls/KeyBindingsText.h"

#include "controls/KeyBindings.h"
#include "i18n/RuntimeStrings.h"
#include "platform/core/App.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Text.h"
#include "profile/PrefKeys.h"

namespace qd {

void KeyBindingsText::OnEnable() { Refresh(); }

void KeyBindingsText::Update() {
    if (Changed()) Refresh();
}

// Reads the keys in the order of KeyBindings::All, as Refresh saves them; the two loops have to
// keep the same order.
bool KeyBindingsText::Changed() const {
    const Preferences& prefs = GetApp().GetPreferences();
    if (prefs.GetInt(PrefKeys::Control) != mode_) return true;
    std::size_t i = 0;
    for (const KeyBindings::Binding& b : KeyBindings::All())
        if (KeyBindings::KeyFor(prefs, b.stick, b.direction) != shown_[i++]) return true;
    return false;
}

// An axis that is none of the three named here takes the roll entry. Without a string table the
// axis name itself is shown.
std::string KeyBindingsText::CommandName(std::string_view axis) const {
    const int entry = axis == "IK"                ? throttleEntry
                      : axis == "RotateLeftRight" ? yawEntry
                      : axis == "ForwardBackward" ? pitchEntry
                                                  : rollEntry;
    return table ? table->RequestTranslation(entry) : std::string(axis);
}

void KeyBindingsText::Refresh() {
    const Preferences& prefs = GetApp().GetPreferences();
    mode_ = prefs.GetInt(PrefKeys::Control);
    std::size_t i = 0;
    for (const KeyBindings::Binding& b : KeyBindings::All())
        shown_[i++] = KeyBindings::KeyFor(prefs, b.stick, b.direction);
    std::string keyLines;
    std::string commandLines;
    for (const KeyBindings::HelpLine& line : KeyBindings::Help(prefs, mode_)) {
        // Both texts get their line break together, before every line but the first, so that a
        // command stays level with its keys.
        if (!keyLines.empty()) {
            keyLines += '\n';
            commandLines += '\n';
        }
        keyLines += line.keys;
        commandLines += CommandName(line.axis);
    }
    if (Text* label = keys.Get()) label->SetText(std::move(keyLines));
    if (Text* label = commands.Get()) label->SetText(std::move(commandLines));
}

}  // namespace qd

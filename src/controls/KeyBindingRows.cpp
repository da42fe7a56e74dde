/*
 * Runs the rebinding of keys: Listen marks a row as waiting, Update gives that row the first
 * usable key pressed, and Refresh redraws the rows from the preferences. listening_ holds the
 * waiting row, or -1 for none, and each change to it is followed by Refresh so that the labels and
 * the prompt agree with it.
 */
#include "controls/KeyBindingRows.h"

#include "controls/KeyBindings.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/input/KeyNames.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Text.h"

namespace qd {

void KeyBindingRows::OnEnable() { Refresh(); }

void KeyBindingRows::OnDisable() { Cancel(); }

void KeyBindingRows::Listen(int row) {
    // Update uses this index on KeyBindings::All without checking it again, so a row out of range
    // has to stop here.
    if (row < 0 || row >= static_cast<int>(keyLabels.size())) return;
    listening_ = row;
    Refresh();
}

void KeyBindingRows::Cancel() {
    if (listening_ < 0) return;
    listening_ = -1;
    Refresh();
}

void KeyBindingRows::Update() {
    if (listening_ < 0) return;
    for (const std::string& key : GetApp().GetInput().KeysPressedThisFrame()) {
        // Keys that cannot fly (Escape among them) leave the row waiting.
        if (!KeyBindings::Bindable(key)) continue;
        const KeyBindings::Binding& b = KeyBindings::All()[static_cast<std::size_t>(listening_)];
        KeyBindings::Bind(GetApp().GetPreferences(), b.stick, b.direction, key);
        listening_ = -1;
        // Bind may have given this row's old key to another row, so all the labels are redrawn.
        Refresh();
        // One wait binds one key: listening_ is -1 by now and could not index the bindings for a
        // second key of the same frame.
        return;
    }
}

void KeyBindingRows::RestoreDefaults() {
    KeyBindings::RestoreDefaults(GetApp().GetPreferences());
    listening_ = -1;
    Refresh();
}

void KeyBindingRows::Refresh() {
    const Preferences& prefs = GetApp().GetPreferences();
    const auto bindings = KeyBindings::All();
    for (std::size_t i = 0; i < keyLabels.size() && i < bindings.size(); ++i) {
        Text* label = keyLabels[i].Get();
        if (!label) continue;
        const bool waits = static_cast<int>(i) == listening_;
        label->SetText(
            waits ? waitingKey
                  : KeyNames::DisplayName(KeyBindings::KeyFor(prefs, bindings[i].stick, bindings[i].direction)));
        label->fontStyle = waits ? FontStyle::Bold : FontStyle::Normal;
    }
    if (GameObject* w = waiting.Get()) w->SetActive(listening_ >= 0);
}

}  // namespace qd

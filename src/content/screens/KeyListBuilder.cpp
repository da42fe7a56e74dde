/*
 * Makes two label columns side by side and hands them, with the string table and the entries of
 * the four flight commands, to the KeyBindingsText that joins them.
 */
#include "content/screens/KeyListBuilder.h"

#include "content/screens/UiBuilder.h"
#include "controls/KeyBindingsText.h"
#include "i18n/RuntimeStrings.h"
#include "platform/core/GameObject.h"

namespace qd {

KeyBindingsText& BuildKeyList(UiBuilder& ui, GameObject& parent, GameObject& canvas, Vector2 anchorMin,
                              Vector2 anchorMax, int fontSize) {
    GameObject& list = ui.Element("Key List", parent, anchorMin, anchorMax, {0, 0}, {0, 0});
    auto& text = list.AddComponent<KeyBindingsText>();
    // Both columns share one font size and the full height, so that a key and its command stay
    // level.
    text.keys = ui.Label(ui.Element("Key List Keys", list, {0, 0}, {0.48f, 1}, {0, 0}, {0, 0}), "", fontSize,
                         TextAnchor::MiddleRight);
    text.commands = ui.Label(ui.Element("Key List Commands", list, {0.52f, 0}, {1, 1}, {0, 0}, {0, 0}), "", fontSize,
                             TextAnchor::MiddleLeft);
    // Looked up once, here, so the string table must be on the canvas before the list is built.
    text.table = canvas.GetComponent<RuntimeStrings>();
    text.throttleEntry = static_cast<int>(Str::Throttle);
    text.yawEntry = static_cast<int>(Str::Yaw);
    text.pitchEntry = static_cast<int>(Str::Pitch);
    text.rollEntry = static_cast<int>(Str::Roll);
    return text;
}

}  // namespace qd

/*
 * Decides which key names are accepted and turns names into text for the player. IsKnown tries the
 * patterns for letters, digits and numbered keys first, then searches the table of remaining
 * names; matching is exact, so "w" is known and "W" is not. DisplayName does not check its input
 * and capitalizes whatever it is given.
 */
#include "platform/input/KeyNames.h"

#include <cctype>

namespace qd {

namespace {

constexpr std::string_view kNamed[] = {
    "up",          "down",
    "left",        "right",
    "space",       "return",
    "tab",         "backspace",
    "escape",      "delete",
    "insert",      "home",
    "end",         "page up",
    "page down",   "left shift",
    "right shift", "left ctrl",
    "right ctrl",  "left alt",
    "right alt",   "keypad +",
    "keypad -",    "keypad *",
    "keypad /",    "keypad enter",
    "keypad .",    ",",
    ".",           "/",
    ";",           "'",
    "[",           "]",
    "-",           "=",
    "`",           "\\",
    "f10",         "f11",
    "f12",         "caps lock",
    "menu",        "keypad =",
};

bool IsSingleLetterOrDigit(std::string_view name) {
    if (name.size() != 1) return false;
    const unsigned char c = static_cast<unsigned char>(name[0]);
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// "f1".."f9", "keypad 0".."keypad 9".
bool IsNumbered(std::string_view name) {
    // Takes two characters only, so "f10" to "f12" have to stand in the table.
    if (name.size() == 2 && name[0] == 'f') return name[1] >= '1' && name[1] <= '9';
    constexpr std::string_view keypad = "keypad ";
    // The prefix has 7 characters, so "keypad 8" passes with 8 and "keypad 10" fails with 9.
    return name.size() == keypad.size() + 1 && name.substr(0, keypad.size()) == keypad && name.back() >= '0' &&
           name.back() <= '9';
}

}  // namespace

bool KeyNames::IsKnown(std::string_view name) {
    if (IsSingleLetterOrDigit(name) || IsNumbered(name)) return true;
    for (std::string_view known : kNamed)
        if (known == name) return true;
    return false;
}

std::string KeyNames::DisplayName(std::string_view name) {
    std::string out(name);
    bool wordStart = true;
    for (char& c : out) {
        // The cast matters because toupper is undefined for negative char values. Digits and signs
        // come back unchanged, as in "Keypad 8".
        if (wordStart) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        wordStart = c == ' ';
    }
    return out;
}

}  // namespace qd

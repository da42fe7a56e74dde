/*
 * Keeps the table of eight stick directions, each with its preference and default key, and does
 * all reading and writing of bindings through it. KeyFor decides which key counts, and Bind,
 * KeysOf and Help all go through it, so a direction with no usable stored key behaves the same
 * everywhere. Nothing is cached here: the preferences passed in are the only state.
 */
#include "controls/KeyBindings.h"

#include "platform/input/InputDevice.h"
#include "platform/input/KeyNames.h"
#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"

namespace qd {

namespace {

using Location = OnScreenStick::JoystickLocation;
using Direction = KeyBindings::Direction;

// The order matters: Find computes its index from it, and the settings rows and the help's saved
// keys count along it. Left stick first, then right, each in the order of Direction.
constexpr std::array<KeyBindings::Binding, 8> kBindings = {{
    {Location::Left, Direction::Up, PrefKeys::KeyLeftStickUp, "w"},
    {Location::Left, Direction::Down, PrefKeys::KeyLeftStickDown, "s"},
    {Location::Left, Direction::Left, PrefKeys::KeyLeftStickLeft, "a"},
    {Location::Left, Direction::Right, PrefKeys::KeyLeftStickRight, "d"},
    {Location::Right, Direction::Up, PrefKeys::KeyRightStickUp, "up"},
    {Location::Right, Direction::Down, PrefKeys::KeyRightStickDown, "down"},
    {Location::Right, Direction::Left, PrefKeys::KeyRightStickLeft, "left"},
    {Location::Right, Direction::Right, PrefKeys::KeyRightStickRight, "right"},
}};

// Four entries a stick: the right stick's Left direction is 1 * 4 + 2 = 6, the entry whose default
// is "left".
const KeyBindings::Binding& Find(Location stick, Direction direction) {
    return kBindings[static_cast<std::size_t>(stick) * 4 + static_cast<std::size_t>(direction)];
}

}  // namespace

std::span<const KeyBindings::Binding> KeyBindings::All() { return kBindings; }

bool KeyBindings::Bindable(std::string_view key) { return KeyNames::IsKnown(key) && key != "escape"; }

// The result is a view and not a copy, so a caller that keeps it, or writes to the preferences
// while still needing it, makes a string of it first.
std::string_view KeyBindings::KeyFor(const Preferences& prefs, Location stick, Direction direction) {
    const Binding& b = Find(stick, direction);
    // A value stored by hand that names no key flies with the default rather than not at all.
    const std::string& stored = prefs.GetString(b.prefKey);
    return Bindable(stored) ? std::string_view(stored) : b.defaultKey;
}

std::array<std::string, 4> KeyBindings::KeysOf(const Preferences& prefs, Location stick) {
    return {std::string(KeyFor(prefs, stick, Direction::Up)), std::string(KeyFor(prefs, stick, Direction::Down)),
            std::string(KeyFor(prefs, stick, Direction::Left)), std::string(KeyFor(prefs, stick, Direction::Right))};
}

// Relies on the order KeysOf gives, up, down, left, right, which is also the order of the fields
// in Held.
KeyboardStick::Held KeyBindings::Held(const InputDevice& input, const std::array<std::string, 4>& keys) {
    return {input.GetKey(keys[0]), input.GetKey(keys[1]), input.GetKey(keys[2]), input.GetKey(keys[3])};
}

bool KeyBindings::Bind(Preferences& prefs, Location stick, Direction direction, std::string_view key) {
    if (!Bindable(key)) return false;
    const Binding& target = Find(stick, direction);
    // Copied before any write, since the loop may store it under another binding. With the
    // defaults, binding "s" to the left stick's Up finds "w" here, gives "w" to Down and then
    // stores "s" for Up.
    const std::string old(KeyFor(prefs, stick, direction));
    for (const Binding& other : kBindings) {
        // Compared through KeyFor, so a key that another direction holds only by default changes
        // places too.
        if (&other != &target && KeyFor(prefs, other.stick, other.direction) == key)
            prefs.SetString(other.prefKey, old);
    }
    prefs.SetString(target.prefKey, key);
    return true;
}

// The defaults are written as stored values, all eight of them, so no swap made earlier is left
// half undone.
void KeyBindings::RestoreDefaults(Preferences& prefs) {
    for (const Binding& b : kBindings) prefs.SetString(b.prefKey, b.defaultKey);
}

// Gives four lines, the left stick's before the right's and each vertical pair before the
// horizontal one. A mode outside 1 to 4 gets the axes of layout 1 from AxesOf.
std::vector<KeyBindings::HelpLine> KeyBindings::Help(const Preferences& prefs, int mode) {
    std::vector<HelpLine> lines;
    for (Location stick : {Location::Left, Location::Right}) {
        const OnScreenStick::AxisNames axes = OnScreenStick::AxesOf(mode, stick);
        auto pair = [&](Direction a, Direction b) {
            return KeyNames::DisplayName(KeyFor(prefs, stick, a)) + " / " +
                   KeyNames::DisplayName(KeyFor(prefs, stick, b));
        };
        lines.push_back({pair(Direction::Up, Direction::Down), axes.vertical});
        lines.push_back({pair(Direction::Left, Direction::Right), axes.horizontal});
    }
    return lines;
}

}  // namespace qd

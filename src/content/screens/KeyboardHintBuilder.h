#pragma once

namespace qd {

class GameObject;
class UiBuilder;

// The card that tells a player without a gamepad or a touch screen how to fly with the keys:
// between the sticks on a landscape screen, above them on a portrait one. It decides itself
// whether to show (KeyboardHint).
GameObject& BuildKeyboardHint(UiBuilder& ui, GameObject& screen, GameObject& canvas);

}  // namespace qd

#pragma once

namespace qd {

class GameObject;
class Joystick;
class UiBuilder;

struct StickRefs {
    Joystick* left = nullptr;
    Joystick* right = nullptr;
};

// The two on-screen sticks in the bottom corners of `screen`, left first, each with the caption
// card that tells what it does in the current stick layout.
StickRefs BuildScreenSticks(UiBuilder& ui, GameObject& screen);

}  // namespace qd

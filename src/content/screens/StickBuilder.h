#pragma once

namespace qd {

class GameObject;
class OnScreenStick;
class UiBuilder;

struct StickRefs {
    OnScreenStick* left = nullptr;
    OnScreenStick* right = nullptr;
};

// The two on-screen sticks in the bottom corners of `screen`, left first, each with the caption
// card that tells what it does in the current stick layout.
StickRefs BuildScreenSticks(UiBuilder& ui, GameObject& screen);

}  // namespace qd

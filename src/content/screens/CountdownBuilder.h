#pragma once

#include <vector>

namespace qd {

class GameObject;
class Text;
class UiBuilder;

// The countdown before a battle: "Ready...", "Set...", "Fight..." large across a dark band in
// the middle of the screen, with the screen of the battle's kind above it. Hidden at first.
struct CountdownRefs {
    GameObject* screen = nullptr;  // ReadySetFightScreen
    Text* info = nullptr;          // ReadySetFight_Info
    GameObject* kinds = nullptr;   // where the battle kind screens go
};

CountdownRefs BuildCountdown(UiBuilder& ui, GameObject& canvas);

}  // namespace qd

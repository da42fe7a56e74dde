#pragma once

namespace qd {

class GameObject;
class PauseMenu;
class UiBuilder;

struct PauseMenuRefs {
    GameObject* menu = nullptr;
    PauseMenu* pause = nullptr;  // on the canvas, listening for Escape
};

// Escape's menu: resume, settings, the map menu when the game has one, and quit. Hidden at
// first. What its settings entry opens and the screens Escape closes before it opens the menu
// are built later, and handed to `pause` then.
PauseMenuRefs BuildPauseMenu(UiBuilder& ui, GameObject& canvas);

}  // namespace qd

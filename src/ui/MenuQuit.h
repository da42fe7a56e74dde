#pragma once

#include "platform/core/Component.h"

namespace qd {

// The map menu's way out of the game: its Quit button, and an Escape press. The menu is the
// first screen and the one a flight's menu leads back to, so nothing lies behind it to go back to.
class MenuQuit : public Component {
public:
    void Update() override;
    void Quit();

private:
    bool escapeHeld_ = true;  // an Escape still held from the flight that opened the menu is no press
};

}  // namespace qd

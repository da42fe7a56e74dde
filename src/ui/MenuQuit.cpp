/*
 * Turns a held Escape into one quit request per press, by comparing each frame with the one
 * before.
 */
#include "ui/MenuQuit.h"

#include "platform/core/App.h"

namespace qd {

void MenuQuit::Update() {
    const bool held = GetApp().GetInput().GetKey("escape");
    const bool pressed = held && !escapeHeld_;
    escapeHeld_ = held;
    if (pressed) Quit();
}

void MenuQuit::Quit() { GetApp().RequestQuit(); }

}  // namespace qd

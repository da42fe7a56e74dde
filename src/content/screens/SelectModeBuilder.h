#pragma once

namespace qd {

class GameObject;
class UiBuilder;

// The first run's choice of stick layout: the player steps through the layouts, then goes on to
// the setup wizard (found on the canvas by its name, "Setup Wizard"). Hidden at first.
GameObject& BuildSelectMode(UiBuilder& ui, GameObject& canvas);

}  // namespace qd

#pragma once

namespace qd {

class GameObject;
class UiBuilder;

// The frames a second, small, in the flying screen's top left corner under the instruments and
// the ping, clear of the sticks and the buttons. Hidden at first: the setting shows it.
GameObject& BuildFrameRateReadout(UiBuilder& ui, GameObject& screen);

}  // namespace qd

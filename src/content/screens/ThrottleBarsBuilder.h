#pragma once

namespace qd {

class GameObject;
class UiBuilder;

// The acro drone's throttle bars on the flying screen, bottom centre between the sticks: the
// throttle stick beside what the motors make of it. Shown only while the player's drone flies
// on the acro model. Returns the card that holds them.
GameObject& BuildThrottleBars(UiBuilder& ui, GameObject& screen);

}  // namespace qd

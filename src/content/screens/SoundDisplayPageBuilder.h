#pragma once

#include "content/screens/SettingsWindowBuilder.h"

namespace qd {

class GameObject;
class UiBuilder;

// The settings window's page of what the player hears and what the flying screen shows beside
// the flight: the volumes over everything, of the motors and of all else, mute, the frame-rate
// read-out, and the frames a second the game draws while the window is open.
void BuildSoundDisplayPage(UiBuilder& ui, GameObject& page, SettingsPageContext& context);

}  // namespace qd

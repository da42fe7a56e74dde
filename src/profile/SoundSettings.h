#pragma once

#include <string_view>

#include "platform/audio/AudioSystem.h"

namespace qd {

class Preferences;

// The player's stored volumes as the audio system takes them: full volume and sound on where a
// profile never chose.
AudioSystem::Mix ReadSoundMix(const Preferences& prefs);
// Reads one stored volume, 0..1.
float ReadVolume(const Preferences& prefs, std::string_view key);

}  // namespace qd

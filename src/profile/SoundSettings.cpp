/*
 * Builds the audio system's mix from stored preferences, each volume going through
 * SettingRanges::Read for its fallback and limits; only a stored mute value of exactly 1 silences
 * the sound.
 */
#include "profile/SoundSettings.h"

#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"
#include "profile/SettingRanges.h"

namespace qd {

float ReadVolume(const Preferences& prefs, std::string_view key) { return SettingRanges::Read(prefs, key); }

AudioSystem::Mix ReadSoundMix(const Preferences& prefs) {
    return {ReadVolume(prefs, PrefKeys::SoundMasterVolume), ReadVolume(prefs, PrefKeys::SoundMotorsVolume),
            ReadVolume(prefs, PrefKeys::SoundEffectsVolume), prefs.GetInt(PrefKeys::SoundMuted) == 1};
}

}  // namespace qd

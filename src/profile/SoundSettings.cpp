#include "profile/SoundSettings.h"

#include <algorithm>

#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"

namespace qd {

float ReadVolume(const Preferences& prefs, std::string_view key) {
    if (!prefs.HasKey(key)) return 1.0f;
    const float v = prefs.GetFloat(key);
    return v >= 0.0f ? std::min(v, 1.0f) : 0.0f;
}

AudioSystem::Mix ReadSoundMix(const Preferences& prefs) {
    return {ReadVolume(prefs, PrefKeys::SoundMasterVolume), ReadVolume(prefs, PrefKeys::SoundMotorsVolume),
            ReadVolume(prefs, PrefKeys::SoundEffectsVolume), prefs.GetInt(PrefKeys::SoundMuted) == 1};
}

}  // namespace qd

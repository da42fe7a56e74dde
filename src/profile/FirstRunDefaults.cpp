/*
 * Writes a new profile's starting control settings and the given day without looking at what is
 * stored, so calling it on a profile in use overwrites the player's own choices for these keys.
 */
#include "profile/FirstRunDefaults.h"

#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"

namespace qd {

void StoreFirstRunDefaults(Preferences& prefs, int dayOfMonth) {
    namespace K = PrefKeys;
    prefs.SetInt(K::SystemStarted, 1);
    prefs.SetInt(K::LastRateDay, dayOfMonth);
    prefs.SetInt(K::Control, 1);
    prefs.SetInt(K::ToggleThrottleMapping, 1);
    prefs.SetInt(K::ToggleThrottleTiltStable, 1);
    prefs.SetFloat(K::SliderAngularDragAmount, 20.0f);
    prefs.SetFloat(K::SliderMass, 0.6f);
    prefs.SetFloat(K::SliderCurveKey1, 0.2f);
    prefs.SetFloat(K::SliderCurveKey2, 1.54f);
    prefs.SetInt(K::ToggleThrottleReturn, -1);
}

}  // namespace qd

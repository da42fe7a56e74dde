/*
 * Adds ten seconds to the location's stored total on each tick and sends the new total when the
 * sending rule allows it.
 */
#include "analytics/TotalTimeOnLocation.h"

#include "analytics/AnalyticsEvents.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"

namespace qd {

void TotalTimeOnLocation::Start() {
    savedNameForPrefs = PrefKeys::SceneTotalTime(GetScene().GetName());
    // A first visit reads 0, which the default list holds, so 0 is sent too.
    SendIfDecided(GetApp().GetPreferences().GetInt(savedNameForPrefs));
}

double TotalTimeOnLocation::ElapsedSeconds() const { return GetTime().TimeSinceSceneLoad(); }

void TotalTimeOnLocation::OnTenSeconds() {
    Preferences& prefs = GetApp().GetPreferences();
    // Stored before it is read back: 20 becomes 30, and 30 is what the rule sees.
    TimeCounter::SaveNewTime(prefs, savedNameForPrefs, 10);
    SendIfDecided(prefs.GetInt(savedNameForPrefs));
}

void TotalTimeOnLocation::SendIfDecided(int total) {
    if (!DecideToSend(total)) return;
    TimeCounter::Send(GetApp(), {{std::string(AnalyticsEvents::Param::Scene), GetScene().GetName()},
                                 {std::string(AnalyticsEvents::Param::totalTime), std::int64_t{total}}});
}

}  // namespace qd

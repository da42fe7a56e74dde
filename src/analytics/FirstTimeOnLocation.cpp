/*
 * Sends the play time of a visit as "Time" events, and switches itself off on waking when the
 * location already has a stored total.
 */
#include "analytics/FirstTimeOnLocation.h"

#include "analytics/AnalyticsEvents.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"

namespace qd {

void FirstTimeOnLocation::Awake() {
    // Only the key's presence counts, so this has to run before TotalTimeOnLocation stores its
    // first ten seconds.
    if (GetApp().GetPreferences().HasKey(PrefKeys::SceneTotalTime(GetScene().GetName()))) SetEnabled(false);
}

void FirstTimeOnLocation::Start() {
    if (DecideToSend(0)) SendFirstTime(0);
}

double FirstTimeOnLocation::ElapsedSeconds() const { return GetTime().TimeSinceSceneLoad(); }

// Every tick, without the sending rule.
void FirstTimeOnLocation::OnTenSeconds() { SendFirstTime(tenSecondsCount * 10); }

void FirstTimeOnLocation::SendFirstTime(int seconds) {
    TimeCounter::Send(GetApp(), {{std::string(AnalyticsEvents::Param::Scene), GetScene().GetName()},
                                 {std::string(AnalyticsEvents::Param::firstTime), std::int64_t{seconds}}});
}

}  // namespace qd

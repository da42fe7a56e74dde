/*
 * Restarts the search clock whenever the screen is switched on, and sends the tick-based seconds
 * that the sending rule lets through.
 */
#include "analytics/SearchTeamsTime.h"

#include "analytics/AnalyticsEvents.h"
#include "platform/core/App.h"

namespace qd {

void SearchTeamsTime::OnEnable() {
    startTime = static_cast<float>(GetTime().TimeSinceStart());
    SendIfDecided(0);
}

double SearchTeamsTime::ElapsedSeconds() const { return GetTime().TimeSinceStart() - startTime; }

// A tenSecondsCount of 2 reports 20, whatever the clock reads.
void SearchTeamsTime::OnTenSeconds() { SendIfDecided(10 * tenSecondsCount); }

void SearchTeamsTime::SendIfDecided(int seconds) {
    if (DecideToSend(seconds))
        TimeCounter::Send(GetApp(), {{std::string(AnalyticsEvents::Param::searchTeamsTime), std::int64_t{seconds}}});
}

}  // namespace qd

/*
 * Holds the steps the play-time counters share: sending the event, adding to a stored total and
 * deciding whether a time is reported.
 */
#include "analytics/TimeCounter.h"

#include <algorithm>

#include "analytics/AnalyticsEvents.h"
#include "platform/core/App.h"
#include "platform/services/AnalyticsService.h"
#include "platform/store/Preferences.h"

namespace qd {

void TimeCounter::Send(App& app, const AnalyticsParameters& parameters) {
    app.GetAnalytics().CustomEvent(AnalyticsEvents::Time, parameters);
}

void TimeCounter::SaveNewTime(Preferences& prefs, std::string_view key, int delta) {
    prefs.SetInt(key, prefs.GetInt(key) + delta);
}

bool TimeCounter::DecideToSend(int currentTime, SendTimeOptions options, int clampMaxTime,
                               std::span<const int> filterTime) {
    // With the list 0, 10, 30 and a clamp of 60, a time of 20 fails the filter but passes the
    // clamp.
    switch (options) {
        case SendTimeOptions::filter:
            return std::find(filterTime.begin(), filterTime.end(), currentTime) != filterTime.end();
        case SendTimeOptions::clamp:
            return currentTime <= clampMaxTime;
    }
    return false;
}

}  // namespace qd

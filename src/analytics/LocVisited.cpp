/*
 * Sends a visit event at every start and, for a location without a stored mark, raises the count
 * of different locations and sends the new figure.
 */
#include "analytics/LocVisited.h"

#include "analytics/AnalyticsEvents.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/services/AnalyticsService.h"
#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"

namespace qd {

void LocVisited::Start() {
    App& app = GetApp();
    const std::string& location = GetScene().GetName();
    app.GetAnalytics().CustomEvent(AnalyticsEvents::LocationVisited,
                                   {{std::string(AnalyticsEvents::Param::location), location}});
    Preferences& prefs = app.GetPreferences();
    const std::string key = PrefKeys::SceneVisited(location);
    // The mark is the key's presence, so a return visit ends here. With 4 stored, a new location
    // stores and sends 5.
    if (prefs.HasKey(key)) return;
    prefs.SetInt(key, 1);
    const int count = prefs.GetInt(PrefKeys::VisitedLocationsCount) + 1;
    prefs.SetInt(PrefKeys::VisitedLocationsCount, count);
    app.GetAnalytics().CustomEvent(AnalyticsEvents::VisitedLocationsCount,
                                   {{std::string(AnalyticsEvents::Param::count), std::int64_t{count}}});
}

}  // namespace qd

#include "ui/MapOpener.h"

#include <string>

#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/services/AnalyticsService.h"
#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"

namespace qd {

void MapOpener::OpenLocation(std::string_view locName) {
    App& app = GetApp();
    if (!app.HasScene(locName)) {
        app.GetLog().Error("no map named " + std::string(locName) + " to open");
        return;
    }
    Preferences& prefs = app.GetPreferences();
    if (!prefs.HasKey(PrefKeys::SentFirstLocation)) {
        // The event is named after the map: the first one ever opened, once per profile.
        app.GetAnalytics().CustomEvent(locName);
        prefs.SetInt(PrefKeys::SentFirstLocation, 0);
    }
    if (GameObject* panel = Panel.Get()) panel->SetActive(true);
    // The scene changes at the end of this frame, after it has been drawn with the panel.
    app.LoadScene(locName);
}

}  // namespace qd

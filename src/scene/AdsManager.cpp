/*
 * Starts the advert service and limits its interstitials by a slot number kept in the app.
 */
#include "scene/AdsManager.h"

#include <cmath>

#include "platform/core/App.h"
#include "platform/services/AdvertService.h"

namespace qd {

void AdsManager::Init(App& app) { app.GetAdverts().Initialize(app.GetConfig().advertId); }

void AdsManager::Show(App& app) {
    Pacing& pacing = app.Keep<Pacing>("advert pacing");
    const double t = app.GetTime().UnscaledTimeSinceStart();
    // Shown at 400 s, adsviewed becomes 2, so the next must wait until past 540 s.
    if (t > pacing.adsviewed * 180.0 + 180.0 && app.GetAdverts().IsInterstitialReady()) {
        app.GetAdverts().ShowInterstitial();
        pacing.adsviewed = static_cast<int>(std::floor(app.GetTime().UnscaledTimeSinceStart() / 180.0));
    }
}

}  // namespace qd

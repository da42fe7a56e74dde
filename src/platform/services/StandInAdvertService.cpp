/*
 * Keeps the advert id, counts the interstitials shown and logs them, with no advert behind any of
 * it. Until Initialize has run, IsInterstitialReady is false whatever SetReady was given, and
 * ShowInterstitial returns without counting.
 */
#include "platform/services/StandInAdvertService.h"

namespace qd {

StandInAdvertService::StandInAdvertService(Log& log_) : log(log_) {}

void StandInAdvertService::Initialize(std::string_view advertId_) {
    advertId = advertId_;
    initialized = true;
    // Without sinks, the message string is not built at all.
    if (log.HasSinks()) {
        log.Debug("advert service initialised: " + advertId);
    }
}

bool StandInAdvertService::IsInterstitialReady() const { return initialized && ready; }

void StandInAdvertService::ShowInterstitial() {
    if (!IsInterstitialReady()) {
        return;
    }
    ++shownCount;
    log.Debug("interstitial shown");
}

void StandInAdvertService::SetReady(bool ready_) { ready = ready_; }

int StandInAdvertService::ShownCount() const { return shownCount; }

bool StandInAdvertService::Initialized() const { return initialized; }

const std::string& StandInAdvertService::AdvertId() const { return advertId; }

}  // namespace qd

#pragma once

#include "platform/core/Log.h"
#include "platform/services/AdvertService.h"

#include <string>
#include <string_view>

namespace qd {

// The desktop has no advert network: this stands in for one, shows the player nothing and
// notes in the engine log what a real service would have done.
class StandInAdvertService : public AdvertService {
public:
    explicit StandInAdvertService(Log& log);

    void Initialize(std::string_view advertId) override;
    // Ready once initialised, unless switched off with SetReady(false).
    bool IsInterstitialReady() const override;
    // Counts and logs the advert when one is ready; otherwise does nothing, as a real service
    // with nothing loaded would.
    void ShowInterstitial() override;

    void SetReady(bool ready);
    int ShownCount() const;
    bool Initialized() const;
    const std::string& AdvertId() const;

private:
    Log& log;
    std::string advertId;
    bool initialized = false;
    bool ready = true;
    int shownCount = 0;
};

}  // namespace qd

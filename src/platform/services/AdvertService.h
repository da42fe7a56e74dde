#pragma once

#include <string_view>

namespace qd {

// Interstitial adverts. The game decides when one is due; the service says whether one is
// loaded and shows it.
class AdvertService {
public:
    virtual ~AdvertService() = default;
    virtual void Initialize(std::string_view advertId) = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial() = 0;
};

}  // namespace qd

#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace qd {

// The prompt to rate the game in its store: offered at most once a day after a respawn, never
// again once the player has rated.
class RatePrompt : public Component {
public:
    Ref<GameObject> RateObject;

    void ShowRate();
    void Rate();
};

// The store's details page of this application.
std::string StoreDetailsUrl(std::string_view storeAddress, std::string_view applicationId);

}  // namespace qd

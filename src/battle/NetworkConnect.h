#pragma once

#include "platform/core/Component.h"
#include "platform/net/ServiceListener.h"
#include "platform/net/ServiceSubscription.h"

namespace qd {

// Opens the connection to the room service with the options every battle relies on. It hears
// the service's notifications but acts on none: the scene controller does.
class NetworkConnect : public Component, public ServiceListener {
public:
    void Awake() override;

    void ConnectToMasterServer();

private:
    ServiceSubscription subscription_;
};

}  // namespace qd

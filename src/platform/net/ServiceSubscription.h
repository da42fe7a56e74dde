#pragma once

#include "platform/net/RoomService.h"

namespace qd {

// Keeps a listener on a room service for as long as the subscription lives, so that a
// component that goes with its scene never leaves a dangling listener behind.
class ServiceSubscription {
public:
    ServiceSubscription() = default;
    ServiceSubscription(const ServiceSubscription&) = delete;
    ServiceSubscription& operator=(const ServiceSubscription&) = delete;
    ~ServiceSubscription() { Cancel(); }

    void Subscribe(RoomService& service, ServiceListener& listener) {
        Cancel();
        service_ = &service;
        listener_ = &listener;
        service.AddListener(&listener);
    }
    void Cancel() {
        if (service_) service_->RemoveListener(listener_);
        service_ = nullptr;
        listener_ = nullptr;
    }

private:
    RoomService* service_ = nullptr;
    ServiceListener* listener_ = nullptr;
};

}  // namespace qd

#pragma once

#include <cstdint>
#include <string>

#include "platform/net/ServiceTypes.h"

namespace qd {

// The service's notifications, delivered during RoomService::DispatchIncoming() on the caller's
// thread. Every handler does nothing unless overridden.
class ServiceListener {
public:
    virtual ~ServiceListener() = default;
    virtual void OnConnectedToMaster() {}
    virtual void OnJoinRandomFailed(std::int16_t /*returnCode*/, const std::string& /*message*/) {}
    virtual void OnCreateRoomFailed(std::int16_t /*returnCode*/, const std::string& /*message*/) {}
    virtual void OnJoinedRoom() {}
    virtual void OnLeftRoom() {}
    virtual void OnPlayerEnteredRoom(const Player& /*player*/) {}
    virtual void OnPlayerLeftRoom(const Player& /*player*/) {}
    virtual void OnRoomChanged() {}
    virtual void OnDisconnected(DisconnectCause /*cause*/) {}
    // Another member's networked object, to be made from its template; also every object already
    // in a room just joined.
    virtual void OnObjectCreated(const NetworkedObject& /*object*/) {}
    // Its owner left or removed it, or this client left the room (its own objects too).
    virtual void OnObjectRemoved(const NetworkedObject& /*object*/) {}
    virtual void OnRegionFigures(const RegionFigures& /*figures*/) {}
    // Another member's race progress, as it sent it: the listener judges whether it can be so.
    virtual void OnRaceProgress(int /*actorNumber*/, std::uint32_t /*gates*/, double /*time*/) {}
};

}  // namespace qd

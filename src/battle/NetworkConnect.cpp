#include "battle/NetworkConnect.h"

#include "battle/NetworkState.h"
#include "platform/core/App.h"
#include "platform/net/ProtocolLimits.h"

namespace qd {

namespace {

// Batches and state writes per second: the rate every member of a room streams at.
constexpr int kSendRate = 15;
constexpr int kSerializationRate = 15;

}  // namespace

void NetworkConnect::Awake() { subscription_.Subscribe(GetApp().GetRooms(), *this); }

void NetworkConnect::ConnectToMasterServer() {
    RoomService& rooms = GetApp().GetRooms();
    if (NetworkState::GetNetworkState(rooms) == NetworkState::State::MasterServer) return;
    rooms.SetAutomaticallySyncScene(true);
    rooms.SetGameVersion(std::string(kGameVersion));
    rooms.SetSendRate(kSendRate);
    rooms.SetSerializationRate(kSerializationRate);
    // A client already on its way somewhere refuses; the wait that follows sees where it got to.
    GetApp().ConnectToRooms();
}

}  // namespace qd

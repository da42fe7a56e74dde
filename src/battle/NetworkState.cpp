#include "battle/NetworkState.h"

#include "platform/net/RoomService.h"

namespace qd {

NetworkState::State NetworkState::GetNetworkState(const RoomService& rooms) {
    if (rooms.State() == ClientState::Disconnected) return State::Disconnected;
    switch (rooms.Server()) {
        case ServerType::NameServer:
            return State::NameServer;
        case ServerType::GameServer:
            return State::GameServer;
        case ServerType::MasterServer:
            break;
    }
    // A master server that is still busy with a request is not ready for the next one.
    return rooms.IsConnectedAndReady() ? State::MasterServer : State::Disconnected;
}

}  // namespace qd

#pragma once

#include <cstdint>

namespace qd {

class RoomService;

// The room service client's state, brought down to the five values the joining flow asks about.
class NetworkState {
public:
    enum class State : std::int32_t {
        InitializingApplication = 0,  // declared, never returned
        MasterServer = 1,             // on the master server, ready for operations
        NameServer = 2,
        GameServer = 3,    // in a room, or entering one
        Disconnected = 4,  // anything else
    };

    NetworkState() = delete;

    static State GetNetworkState(const RoomService& rooms);
};

}  // namespace qd

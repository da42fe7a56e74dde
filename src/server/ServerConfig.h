#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qd {

// How one server process plays its roles.
struct ServerConfig {
    std::vector<std::string> regions;  // served here; empty means every region
    std::string publicAddress;         // how clients reach this process, "host:port"
    std::string appId;                 // the one application id accepted; empty accepts any
    // A peer silent this long is dropped and its room told. Clients ping every second.
    double peerTimeout = 5.0;
    // A room's stream writes of one round go out together, as soon as every streaming member
    // has written or this long after the first write, whichever comes first.
    double gatherWindow = 0.025;
    double heartbeatInterval = 0.5;
    // A room nobody reached this long after its creation is dropped.
    double emptyRoomLifetime = 15.0;
    // More unreadable messages than this within the window, and the peer is disconnected.
    int badMessageLimit = 8;
    double badMessageWindow = 5.0;
    std::size_t maxObjectsPerPlayer = 64;
};

}  // namespace qd

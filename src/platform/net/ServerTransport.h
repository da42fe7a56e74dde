#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/net/ProtocolLimits.h"

namespace qd {

using PeerId = std::uint32_t;

// How a server reaches its peers.
class ServerLink {
public:
    virtual ~ServerLink() = default;
    virtual void Send(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes) = 0;
    // Drops the peer after what was already sent to it; no disconnect report follows.
    virtual void Disconnect(PeerId peer) = 0;
};

// What a transport tells the server, on the server's own thread.
class ServerEvents {
public:
    virtual ~ServerEvents() = default;
    virtual void OnPeerConnected(PeerId peer, const std::string& address) = 0;
    virtual void OnPeerReceived(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes) = 0;
    virtual void OnPeerDisconnected(PeerId peer, bool timedOut) = 0;
};

}  // namespace qd

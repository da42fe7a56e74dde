#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/net/ProtocolLimits.h"

namespace qd {

// What a client's connection tells the room client when it is serviced.
class ClientTransportHandler {
public:
    virtual ~ClientTransportHandler() = default;
    virtual void OnTransportConnected() = 0;
    virtual void OnTransportReceived(Channel channel, std::span<const std::uint8_t> bytes) = 0;
    // The connection is gone: refused, timed out or closed by the server.
    virtual void OnTransportDisconnected(bool timedOut) = 0;
};

// One connection at a time to one server address ("host:port" over UDP; any name on the
// loopback network). Connecting again first drops the current connection without a report.
class ClientTransport {
public:
    virtual ~ClientTransport() = default;
    // False when the address cannot be read; otherwise the outcome arrives through the handler.
    virtual bool Connect(const std::string& address) = 0;
    // Closes the connection without reporting it.
    virtual void Disconnect() = 0;
    virtual void Send(Channel channel, std::span<const std::uint8_t> bytes) = 0;
    // Puts what was sent on the wire now rather than at the next service.
    virtual void Flush() = 0;
    // Delivers every event that has arrived.
    virtual void Service(ClientTransportHandler& handler) = 0;
    // Whether a server at `address` could be reached from here now, without sending it anything:
    // a route to it exists (UDP), or a server is attached under that name (loopback).
    virtual bool CanReach(const std::string& address) const = 0;
};

}  // namespace qd

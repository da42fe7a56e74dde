/*
 * A peer starts connecting when constructed, and from then on the test drives it by calling
 * Service, which hands transport events to the callbacks here. They store decoded messages in
 * arrival order and set the connection flags, which the tests then query.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/net/Messages.h"
#include "support/LoopbackWorld.h"

namespace qd::testing {

// A connection that speaks the protocol by hand, to send what the client never would.
struct RawPeer : ClientTransportHandler {
    explicit RawPeer(LoopbackWorld& world, const std::string& host = "loopback",
                     const std::string& address = LoopbackWorld::kAddress)
        : RawPeer(world.network.MakeClient(host), address) {}
    // Over any transport: real UDP, say.
    RawPeer(std::unique_ptr<ClientTransport> t, const std::string& address) : transport(std::move(t)) {
        transport->Connect(address);
    }
    void OnTransportConnected() override { connected = true; }
    void OnTransportReceived(Channel, std::span<const std::uint8_t> bytes) override {
        msg::Fault fault;
        // Bytes that do not decode are dropped along with their fault, so they show up in neither
        // Last nor Count.
        if (auto m = msg::DecodeServerMessage(bytes, fault)) got.push_back(std::move(*m));
    }
    void OnTransportDisconnected(bool) override { gone = true; }
    void Send(const msg::ClientMessage& m) {
        std::vector<std::uint8_t> bytes;
        msg::Encode(m, bytes);
        transport->Send(Channel::Operations, bytes);
    }
    // Skips the encoder, so malformed or truncated messages can be sent as they are.
    void SendBytes(const std::vector<std::uint8_t>& bytes) { transport->Send(Channel::Operations, bytes); }
    void Service() {
        transport->Service(*this);
        transport->Flush();
    }
    // Searches from the newest message back; null if none of this type came. The pointer leads
    // into the vector, so a later Service that appends a message can invalidate it.
    template <typename T>
    const T* Last() const {
        for (auto it = got.rbegin(); it != got.rend(); ++it) {
            if (const auto* m = std::get_if<T>(&*it)) return m;
        }
        return nullptr;
    }
    template <typename T>
    int Count() const {
        int n = 0;
        for (const auto& m : got) n += std::holds_alternative<T>(m) ? 1 : 0;
        return n;
    }
    std::unique_ptr<ClientTransport> transport;
    std::vector<msg::ServerMessage> got;
    bool connected = false;
    // Losing the connection leaves the connected flag set, so after a drop both are true.
    bool gone = false;
};

}  // namespace qd::testing

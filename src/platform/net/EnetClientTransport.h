#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/ClientTransport.h"
#include "platform/net/EnetClientHost.h"

struct _ENetPeer;

namespace qd {

// A connection to a room server over UDP with ENet: channel 0 reliable, channels 1 and 2
// unreliable and sequenced.
class EnetClientTransport : public ClientTransport {
public:
    // With a host of its own, serviced and flushed by this transport; `from` binds it to one of
    // this machine's addresses (tests speak from 127.0.0.2 as from another machine).
    EnetClientTransport();
    explicit EnetClientTransport(const std::string& from);
    // On a host shared with other connections: whoever owns the host pumps and flushes it.
    explicit EnetClientTransport(std::shared_ptr<EnetClientHost> shared);
    ~EnetClientTransport() override;

    bool Connect(const std::string& address) override;
    void Disconnect() override;
    void Send(Channel channel, std::span<const std::uint8_t> bytes) override;
    void Flush() override;
    void Service(ClientTransportHandler& handler) override;
    // Checked at most once a second per address; a host name is looked up once.
    bool CanReach(const std::string& address) const override;

    // Called by the host while it pumps.
    enum class Kind { Connected, Received, Disconnected };
    void Deliver(Kind kind, Channel channel, std::span<const std::uint8_t> bytes, bool timedOut);

private:
    struct Event {
        Kind kind;
        Channel channel;
        std::vector<std::uint8_t> bytes;
        bool timedOut;
    };

    std::shared_ptr<EnetClientHost> host_;
    bool ownsHost_;
    _ENetPeer* peer_ = nullptr;
    bool connected_ = false;
    std::deque<Event> inbox_;

    // The last reachability answer. A name lookup can block, so its result is kept.
    struct Reach {
        std::string address;
        std::uint32_t host = 0;  // network order; 0 until looked up
        bool reachable = false;
        std::chrono::steady_clock::time_point until{};
    };
    mutable Reach reach_;
};

}  // namespace qd

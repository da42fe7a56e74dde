#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "platform/net/ClientTransport.h"
#include "platform/net/Clock.h"
#include "platform/net/LinkConditions.h"
#include "platform/net/ServerTransport.h"

namespace qd {

class LoopbackClient;

// Several clients and servers in one process, on a clock the test drives. Packets wait in one
// queue ordered by the time they are due; Pump() hands the due ones to their servers and to the
// clients' inboxes (a client picks them up when serviced). Loss, delay, jitter and duplication
// come from one seeded generator, so a run is the same every time.
class LoopbackNetwork {
public:
    struct Counters {
        std::uint64_t sent = 0;
        std::uint64_t lost = 0;  // unreliable packets dropped, reliable sends repeated
        std::uint64_t duplicated = 0;
        std::uint64_t outOfOrder = 0;  // sequenced packets dropped for arriving late
    };

    explicit LoopbackNetwork(const Clock& clock, std::uint64_t seed = 1);
    ~LoopbackNetwork();
    LoopbackNetwork(const LoopbackNetwork&) = delete;
    LoopbackNetwork& operator=(const LoopbackNetwork&) = delete;

    void SetConditions(const LinkConditions& conditions) { conditions_ = conditions; }
    // The server is reached under `address`; what it sends goes through the returned link.
    ServerLink& AttachServer(const std::string& address, ServerEvents& server);
    // A client on the machine `host`: the server sees its connections come from "host:link".
    std::unique_ptr<ClientTransport> MakeClient(std::string host = "loopback");
    bool Serves(const std::string& address) const { return servers_.count(address) > 0; }
    void Pump();
    // From now on nothing reaches or leaves this client, and nobody is told: a killed process.
    void Vanish(ClientTransport& client);
    const Counters& Totals() const { return counters_; }

private:
    friend class LoopbackClient;
    class ServerSide;
    enum class Kind { Connect, Connected, Data, Disconnect, Unreachable };
    struct Link {
        LoopbackClient* client = nullptr;
        ServerSide* server = nullptr;
        std::string host;
        PeerId peer = 0;
        bool clientOpen = true;  // the client still takes deliveries
        bool serverOpen = true;  // the server still takes deliveries
        double reliableDue[2] = {0, 0};
        std::uint32_t sentSeq[2][kChannelCount] = {};
        std::uint32_t deliveredSeq[2][kChannelCount] = {};
    };
    struct Packet {
        double due = 0;
        std::uint64_t order = 0;
        std::uint32_t link = 0;
        bool toServer = false;
        Kind kind = Kind::Data;
        Channel channel = Channel::Operations;
        std::uint32_t seq = 0;
        std::vector<std::uint8_t> bytes;
        bool operator>(const Packet& o) const { return due != o.due ? due > o.due : order > o.order; }
    };

    std::uint32_t OpenLink(LoopbackClient& client, const std::string& address);
    void CloseFromClient(std::uint32_t link);
    void CloseFromServer(ServerSide& server, PeerId peer);
    void Send(std::uint32_t link, bool toServer, Kind kind, Channel channel, std::span<const std::uint8_t> bytes);
    void Deliver(Packet& packet);
    double Delay();
    bool Chance(double p);

    const Clock& clock_;
    LinkConditions conditions_;
    std::mt19937_64 random_;
    std::map<std::string, std::unique_ptr<ServerSide>> servers_;
    std::map<std::uint32_t, Link> links_;
    std::priority_queue<Packet, std::vector<Packet>, std::greater<>> queue_;
    std::uint32_t nextLink_ = 1;
    std::uint64_t nextOrder_ = 0;
    Counters counters_;
};

}  // namespace qd

#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/net/ServerTransport.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

namespace qd {

class RoomServer;

// Carries a room server's traffic over UDP with ENet, on the thread that calls RunOnce(). ENet
// numbers a host's peers in 12 bits, so one port holds at most 4095 connections; a process that
// should hold more listens on several consecutive ports, and its rooms are spread over them.
//
// Before ENet sees a connection request, the host weighs it: one source address may hold only
// so many connections, and only so many handshakes may be under way at once, so that a sender
// that never finishes its handshakes cannot take every slot. A handshake left unfinished for a
// few seconds frees its slot. What is turned away is told in the server's log.
class EnetServerHost : public ServerLink {
public:
    static constexpr std::size_t kMaxPeersPerPort = 4095;

    explicit EnetServerHost(RoomServer& server);
    ~EnetServerHost() override;
    EnetServerHost(const EnetServerHost&) = delete;
    EnetServerHost& operator=(const EnetServerHost&) = delete;

    // Listens on `ports` ports from `port` on; port 0 takes free ports. Ports() then tells which.
    bool Bind(const std::string& host, std::uint16_t port, std::string& error, int ports = 1);
    std::uint16_t Port() const { return ports_.empty() ? 0 : ports_.front(); }
    const std::vector<std::uint16_t>& Ports() const { return ports_; }

    // Receive, then Flush: one pass of a server loop of its own.
    void RunOnce(double maxWait);
    // Waits up to `maxWait` seconds for traffic (less when the server has work due), handles
    // everything that came and runs the server's tick.
    void Receive(double maxWait);
    // Sends what is queued now.
    void Flush();
    // After the server's Stop(): keeps the link going until every peer has taken its goodbye
    // and been let go, or the time is up.
    void Drain(double seconds);

    void Send(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes) override;
    void Disconnect(PeerId peer) override;

    struct Admission {
        std::uint64_t refusedForSource = 0;   // the source had all the connections it may
        std::uint64_t refusedHalfOpen = 0;    // too many handshakes under way
        std::uint64_t handshakesDropped = 0;  // not finished in time
        std::uint64_t streamBatchesSkipped = 0;
        std::uint64_t peersNotReading = 0;  // dropped for letting too much pile up unread
    };
    // Messages as the room server hands them over, and their payload bytes (ENet's own headers
    // and acknowledgements left out).
    struct Traffic {
        std::uint64_t messagesIn = 0;
        std::uint64_t bytesIn = 0;
        std::uint64_t messagesOut = 0;
        std::uint64_t bytesOut = 0;
    };
    const Traffic& Carried() const { return traffic_; }
    // Seconds the last Receive and Flush spent at work, the wait for traffic left out.
    double LastPassWork() const { return receiveWork_ + flushWork_; }
    const Admission& Admitted() const { return admission_; }
    // Handshakes under way, as the last look at the peers found them.
    int HalfOpen() const { return halfOpen_; }

private:
    struct Socket {
        _ENetHost* host = nullptr;
        std::vector<double> halfOpenSince;  // per peer slot; negative when not in a handshake
    };

    // Whether the datagram that just came in may go on to ENet.
    bool Admit(_ENetHost* host);
    static int Intercept(_ENetHost* host, _ENetEvent* event);
    // Counts every port's connections by source and handshakes, and frees stale handshakes.
    void LookAtPeers(double now);
    void ServiceEvents(_ENetHost* host, int& handled);
    double Now() const;

    RoomServer& server_;
    std::vector<Socket> sockets_;
    std::vector<std::uint16_t> ports_;
    std::unordered_map<PeerId, _ENetPeer*> peers_;
    // Peers found not reading while something was sent to them; dropped once the pass is over,
    // not in the middle of the server's sending.
    std::vector<PeerId> lagging_;
    PeerId nextPeer_ = 1;
    std::chrono::steady_clock::time_point lastPass_{};
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::unordered_map<std::uint32_t, int> bySource_;  // connections and handshakes per IPv4 source
    int halfOpen_ = 0;
    double nextLook_ = 0;
    double nextReport_ = 0;
    std::map<std::uint32_t, std::uint64_t> refusedSince_;  // by source, since the last report
    std::uint64_t refusedHalfOpenSince_ = 0;
    Admission admission_;
    Traffic traffic_;
    double receiveWork_ = 0;
    double flushWork_ = 0;
};

}  // namespace qd

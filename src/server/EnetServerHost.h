#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/net/ServerTransport.h"

struct _ENetHost;
struct _ENetPeer;

namespace qd {

class RoomServer;

// Carries a room server's traffic over UDP with ENet, on the thread that calls RunOnce().
class EnetServerHost : public ServerLink {
public:
    // ENet numbers peers in 12 bits, so one host holds at most 4095 connections.
    static constexpr std::size_t kMaxPeers = 4095;

    explicit EnetServerHost(RoomServer& server);
    ~EnetServerHost() override;
    EnetServerHost(const EnetServerHost&) = delete;
    EnetServerHost& operator=(const EnetServerHost&) = delete;

    // Port 0 takes any free port; Port() then tells which.
    bool Bind(const std::string& host, std::uint16_t port, std::string& error);
    std::uint16_t Port() const { return port_; }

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

private:
    RoomServer& server_;
    _ENetHost* host_ = nullptr;
    std::uint16_t port_ = 0;
    std::unordered_map<PeerId, _ENetPeer*> peers_;
    PeerId nextPeer_ = 1;
    std::chrono::steady_clock::time_point lastPass_{};
};

}  // namespace qd

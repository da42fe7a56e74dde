#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/net/Clock.h"
#include "platform/net/Messages.h"
#include "platform/net/ServerTransport.h"
#include "platform/net/StreamBatch.h"
#include "server/Directory.h"
#include "server/Room.h"
#include "server/ServerConfig.h"

namespace qd {

class Log;

struct ServerCounters {
    std::uint64_t connections = 0;
    std::uint64_t rejectedMessages = 0;   // could not be read
    std::uint64_t peersDropped = 0;       // for sending too many of them
    std::uint64_t foreignWrites = 0;      // stream writes for an object the sender does not own
    std::uint64_t strayWrites = 0;        // stream writes from a peer in no room
    std::uint64_t relayedWrites = 0;      // one per write and recipient
    std::uint64_t batchesSent = 0;
    std::uint64_t timeouts = 0;
};

// The room protocol's three roles in one object, independent of how bytes travel: the name
// server (regions and where they are), a region's master server (nicknames, join random,
// create, figures) and the game server (rooms, members, networked objects, stream relay).
// Everything happens on the caller's thread; a transport feeds it events and calls Tick().
class RoomServer : public ServerEvents {
public:
    RoomServer(ServerConfig config, Directory& directory, const Clock& clock, Log* log = nullptr);
    ~RoomServer() override;
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    void Attach(ServerLink& link) { link_ = &link; }
    // Known only once the transport is bound to its port; set before Start().
    void SetPublicAddress(std::string address) { config_.publicAddress = std::move(address); }
    // Registers with the directory; false when it cannot be reached.
    bool Start();
    // Says goodbye to every peer and leaves the directory.
    void Stop();

    void OnPeerConnected(PeerId peer, const std::string& address) override;
    void OnPeerReceived(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes) override;
    void OnPeerDisconnected(PeerId peer, bool timedOut) override;

    // Timeouts, relays whose gather window has passed, heartbeats.
    void Tick();
    // Seconds until Tick() has something to do.
    double NextTickIn() const;

    // Seconds since this server started: the service clock.
    double ServiceTime() const { return clock_.Now() - started_; }
    const ServerCounters& Counters() const { return counters_; }
    std::size_t PeerCount() const { return peers_.size(); }
    std::size_t RoomCount() const { return rooms_.size(); }
    const ServerConfig& Config() const { return config_; }

private:
    struct Peer {
        PeerId id = 0;
        std::string address;
        bool greeted = false;
        ServerType role = ServerType::NameServer;
        std::string region;
        std::string userId;
        std::string nickname;
        Room* room = nullptr;
        double lastHeard = 0;
        int badMessages = 0;
        double badWindowStart = 0;
    };

    void Handle(Peer& peer, msg::ClientMessage& message);
    void OnHello(Peer& peer, msg::Hello& m);
    void OnJoinRandom(Peer& peer);
    void OnCreateRoom(Peer& peer, msg::CreateRoom& m);
    void OnEnterRoom(Peer& peer, msg::EnterRoom& m);
    void OnSetNickname(Peer& peer, msg::SetNickname& m);
    void OnSetRoomFlags(Peer& peer, const msg::SetRoomFlags& m);
    void OnCreateObject(Peer& peer, msg::CreateObject& m);
    void OnDestroyObject(Peer& peer, const msg::DestroyObject& m);
    void OnStreamWrites(Peer& peer, std::span<const std::uint8_t> bytes);

    void Reject(Peer& peer, msg::Fault fault);
    void Fail(Peer& peer, msg::Type operation, msg::Code code, std::string message);
    void Drop(PeerId peer, msg::Code code, const std::string& message);
    void LeaveRoom(Peer& peer);
    void RemoveRoom(Room& room, const char* why);
    void FlushRoom(Room& room);
    void Heartbeat();
    std::vector<RegionCounts> Counts() const;
    RegionFigures Figures(const std::string& region);
    std::vector<msg::RegionEntry> Regions();
    bool Serves(const std::string& region) const;

    void Send(PeerId peer, const msg::ServerMessage& message);
    void SendToRoom(Room& room, const msg::ServerMessage& message, PeerId except = 0);
    void Line(const std::string& line);

    ServerConfig config_;
    Directory& directory_;
    const Clock& clock_;
    Log* log_;
    ServerLink* link_ = nullptr;
    double started_;
    std::unordered_map<PeerId, Peer> peers_;
    std::unordered_map<std::string, std::unique_ptr<Room>> rooms_;
    std::vector<Room*> relaying_;  // rooms with writes waiting
    std::vector<std::uint8_t> out_;
    std::vector<msg::StreamRecord> records_;
    std::mt19937_64 random_{std::random_device{}()};
    std::string tag_;  // makes this process's room names unique in a shared directory
    std::uint64_t nextRoom_ = 1;
    double nextHeartbeat_ = 0;
    double nextSweep_ = 0;
    bool countsChanged_ = true;
    ServerCounters counters_;
};

}  // namespace qd

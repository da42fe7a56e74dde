#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/net/Clock.h"
#include "platform/net/Messages.h"
#include "platform/net/ServerTransport.h"
#include "platform/net/StreamBatch.h"
#include "server/Directory.h"
#include "server/LogLimiter.h"
#include "server/Room.h"
#include "server/ServerConfig.h"

namespace qd {

class Log;

struct ServerCounters {
    std::uint64_t connections = 0;
    std::uint64_t rejectedMessages = 0;  // could not be read, or asked for what no honest client does
    std::uint64_t peersDropped = 0;      // for sending too many of them
    std::uint64_t foreignWrites = 0;     // stream writes for an object the sender does not own
    std::uint64_t strayWrites = 0;       // stream writes from a peer in no room
    std::uint64_t relayedWrites = 0;     // one per write and recipient
    std::uint64_t batchesSent = 0;
    std::uint64_t timeouts = 0;
    std::uint64_t refusedRequests = 0;  // over a source's limits, or while one was under way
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
    // Known only once the transport is bound to its ports; set before Start().
    void SetPublicAddress(std::string address) { config_.publicAddress = std::move(address); }
    void SetRoomAddresses(std::vector<std::string> addresses) { config_.roomAddresses = std::move(addresses); }
    // Registers with the directory; false when it cannot be reached.
    bool Start();
    // Says goodbye to every peer and leaves the directory.
    void Stop();

    void OnPeerConnected(PeerId peer, const std::string& address) override;
    void OnPeerReceived(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes) override;
    void OnPeerDisconnected(PeerId peer, bool timedOut) override;
    // Drops a peer that the transport found not keeping up.
    void DropPeer(PeerId peer, const std::string& why);

    // Timeouts, relays whose gather window has passed, directory answers, heartbeats.
    void Tick();
    // Seconds until Tick() has something to do.
    double NextTickIn() const;

    // A line for the log about what a source did, within that source's share of the log.
    void Note(const std::string& source, const std::string& line);

    // Seconds since this server started: the service clock.
    double ServiceTime() const { return clock_.Now() - started_; }
    const ServerCounters& Counters() const { return counters_; }
    std::size_t PeerCount() const { return peers_.size(); }
    std::size_t RoomCount() const { return rooms_.size(); }
    // Sources with something held here: peers, seats or rooms. Comes back to 0 when all go.
    std::size_t SourceCount() const { return sources_.size(); }
    const ServerConfig& Config() const { return config_; }
    // This process's own rooms and players of each region it serves.
    const std::vector<RegionCounts>& Counts() const { return counts_; }

    // The address part of "host:port" (a source: one machine, or one home behind a router).
    static std::string SourceOf(const std::string& address);

private:
    // A seat that a request of this server held and that is not known to be taken yet.
    struct HeldSeat {
        std::string room;
        SeatToken token;
        std::string source;
        std::string userId;  // whom it was held for
        double expires = 0;
        PeerId peer = 0;
    };
    struct Peer {
        PeerId id = 0;
        std::string address;
        std::string source;
        bool greeted = false;
        ServerType role = ServerType::NameServer;
        std::string region;
        std::string userId;
        std::string nickname;
        Room* room = nullptr;
        double lastHeard = 0;
        // What is left of its allowance of bad messages, and when it was last topped up.
        double badAllowance = 0;
        double badCheckedAt = 0;
        // A directory request of this peer is under way.
        bool busy = false;
        // The seat its last join or creation held, by token, until taken or given back.
        std::optional<std::string> heldToken;
    };
    struct Source {
        int peers = 0;
        int heldSeats = 0;
        int rooms = 0;
        // Seats left unused that are still forgiven, and when that was last topped up.
        double unusedAllowance = -1;  // not yet counted
        double unusedCheckedAt = 0;
    };

    void Handle(Peer& peer, msg::ClientMessage& message);
    void OnHello(Peer& peer, msg::Hello& m);
    void OnJoinRandom(Peer& peer, const msg::JoinRandom& m);
    void OnCreateRoom(Peer& peer, msg::CreateRoom& m);
    void OnEnterRoom(Peer& peer, msg::EnterRoom& m);
    void EnterClaimed(Peer& peer, Room& room, const std::string& userId, const std::string& nickname,
                      const SeatToken& token);
    void OnSetNickname(Peer& peer, msg::SetNickname& m);
    void OnSetRoomFlags(Peer& peer, const msg::SetRoomFlags& m);
    void OnCreateObject(Peer& peer, msg::CreateObject& m);
    void OnDestroyObject(Peer& peer, const msg::DestroyObject& m);
    void OnRaceProgress(Peer& peer, const msg::RaceProgress& m);
    void OnStreamWrites(Peer& peer, std::span<const std::uint8_t> bytes);

    // Whether a join or creation may go ahead: one at a time per peer, within its source's
    // share of seats; gives back the seat of the peer's last request.
    bool MayRequest(Peer& peer, msg::Type operation);
    void Hold(Peer& peer, const Reservation& seat);
    void GiveBack(Peer& peer);
    void ForgetHeld(const std::string& tokenHex);
    void ExpireHeld();
    Source& SourceFor(const std::string& source) { return sources_[source]; }
    void TidySource(const std::string& source);
    // Tops up the source's allowance of unused seats; what is left of it.
    double UnusedAllowance(Source& source);
    void SeatLeftUnused(const std::string& source);
    std::string RoomAddress();
    static std::string FailureText(msg::Code code);

    void Reject(Peer& peer, msg::Fault fault);
    void Fail(Peer& peer, msg::Type operation, msg::Code code, std::string message);
    void Drop(PeerId peer, msg::Code code, const std::string& message);
    // `how` says in the log why the player went ("asked to", "timed out"...).
    void LeaveRoom(Peer& peer, const char* how = "asked to");
    void RemoveRoom(Room& room, const char* why);
    // "player 2 \"Bo\" (connection 7)": how the log names a member.
    static std::string MemberName(const RoomMember& member);
    static std::string Occupancy(const Room& room);
    void FlushLog();
    void FlushRoom(Room& room);
    void Heartbeat();
    RegionCounts* CountsOf(const std::string& region);
    void CountOnMaster(const Peer& peer, int change);
    RegionFigures Figures(const std::string& region);
    std::vector<msg::RegionEntry> Regions();
    bool Serves(const std::string& region) const;
    Peer* FindPeer(PeerId id);

    void Send(PeerId peer, const msg::ServerMessage& message);
    void SendToRoom(Room& room, const msg::ServerMessage& message, PeerId except = 0);

    ServerConfig config_;
    Directory& directory_;
    const Clock& clock_;
    Log* log_;
    ServerLink* link_ = nullptr;
    double started_;
    // Answers from the directory that arrive after this server is gone are dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::unordered_map<PeerId, Peer> peers_;
    std::unordered_map<std::string, std::unique_ptr<Room>> rooms_;
    std::unordered_set<std::string> creating_;  // names whose publication is under way
    std::unordered_map<std::string, Source> sources_;
    std::unordered_map<std::string, HeldSeat> held_;  // by token, in hex
    std::deque<std::pair<double, std::string>> heldExpiries_;
    std::vector<Room*> relaying_;  // rooms with writes waiting
    std::vector<std::uint8_t> out_;
    std::vector<msg::StreamRecord> records_;
    std::uint64_t nextRoom_ = 1;
    std::size_t nextMasterPort_ = 0;
    double nextHeartbeat_ = 0;
    double nextSweep_ = 0;
    // This process's figures of each region it serves, kept as things change.
    std::vector<RegionCounts> counts_;
    LogLimiter logLimiter_;
    ServerCounters counters_;
};

}  // namespace qd

#pragma once

// What the room client's fuzz target plays against: a transport whose arrivals the harness
// decides, and the road of plausible server messages that takes a client into each of its
// states, so that the fuzzer's own datagrams land deep in the client and not only on its first
// greeting. Messages are values of the protocol's own types, encoded by its own encoder: nothing
// here knows how a message is laid out in bytes.
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "FuzzExpect.h"
#include "platform/net/ClientTransport.h"
#include "platform/net/Clock.h"
#include "platform/net/Messages.h"
#include "platform/net/NetAddress.h"
#include "platform/net/ProtocolLimits.h"
#include "platform/net/RoomClient.h"
#include "platform/net/StreamBatch.h"

namespace qd::fuzz {

using Bytes = std::vector<std::uint8_t>;

// One connection as ENet or the loopback network makes it: a connect is answered at the next
// service (or refused), data arrives only on an open connection, what was on its way to an old
// connection goes with it, and the client is told of nothing it closed itself. Everything the
// client sends must be something a server can read.
class ScriptedTransport : public ClientTransport {
public:
    bool Connect(const std::string& address) override {
        Disconnect();
        if (!NetAddress::Parse(address)) return false;
        ++link_;
        address_ = address;
        pending_ = true;
        ++connects;
        return true;
    }
    void Disconnect() override {
        pending_ = refused_ = up_ = false;
        inbox_.clear();
        address_.clear();
    }
    void Send(Channel channel, std::span<const std::uint8_t> bytes) override {
        ++sends;
        msg::Fault fault;
        if (channel == Channel::Streams) {
            std::vector<msg::StreamRecord> records;
            QD_FUZZ_EXPECT(bytes.size() <= kMaxStreamBatchBytes);
            QD_FUZZ_EXPECT(msg::DecodeStreamWrites(bytes, records, fault));
            return;
        }
        const auto message = msg::DecodeClientMessage(bytes, fault);
        QD_FUZZ_EXPECT(message.has_value());
        if (const auto* ping = std::get_if<msg::Ping>(&*message)) lastPing = ping->clientTime;
    }
    void Flush() override {}
    void Service(ClientTransportHandler& handler) override {
        if (pending_) {
            pending_ = false;
            if (refused_) {
                refused_ = false;
                address_.clear();
                handler.OnTransportDisconnected(true);
                return;
            }
            up_ = true;
            handler.OnTransportConnected();
        }
        const std::uint32_t link = link_;
        while (!inbox_.empty() && link == link_ && up_) {
            Arrival a = std::move(inbox_.front());
            inbox_.pop_front();
            if (a.drop) {
                Disconnect();
                handler.OnTransportDisconnected(a.timedOut);
                return;
            }
            handler.OnTransportReceived(a.channel, a.bytes);
        }
    }
    bool CanReach(const std::string& address) const override { return NetAddress::Parse(address).has_value(); }

    // What the server sends; it reaches the client at its next service if the connection holds.
    void Arrive(Channel channel, std::span<const std::uint8_t> bytes) {
        if (pending_ || up_) inbox_.push_back({channel, {bytes.begin(), bytes.end()}, false, false});
    }
    void Arrive(const msg::ServerMessage& message, Channel channel = Channel::Operations) {
        Bytes bytes;
        msg::Encode(message, bytes);
        Arrive(channel, bytes);
    }
    // The server goes away, or a connection under way is refused.
    void Drop(bool timedOut) {
        if (pending_) {
            refused_ = true;
        } else if (up_) {
            inbox_.push_back({Channel::Operations, {}, true, timedOut});
        }
    }
    bool Open() const { return pending_ || up_; }
    const std::string& Address() const { return address_; }

    std::uint64_t sends = 0;
    std::uint64_t connects = 0;
    double lastPing = 0;  // the client's clock in its latest ping, for a pong that answers it

private:
    struct Arrival {
        Channel channel = Channel::Operations;
        Bytes bytes;
        bool drop = false;
        bool timedOut = false;
    };
    std::deque<Arrival> inbox_;
    std::uint32_t link_ = 0;
    std::string address_;
    bool pending_ = false;
    bool refused_ = false;
    bool up_ = false;
};

// The stages of the road into a room and out, in order; each one goes on from the one before.
enum class Stage : std::uint8_t {
    ConnectingToNameServer,
    OnNameServer,
    ConnectingToMasterServer,
    OnMasterServer,
    Joining,
    ConnectingToGameServer,
    InRoom,
    Leaving,
};
inline constexpr int kStageCount = 8;

inline constexpr const char* kNameAddress = "name.test:7770";
inline constexpr const char* kMasterAddress = "master.test:7771";
inline constexpr const char* kGameAddress = "game.test:7772";
inline constexpr const char* kTemplate = "Racing Drone";
// The local player's actor number in the room of the road; actors 1 and 3 are already there.
inline constexpr std::uint32_t kLocalActor = 2;

inline msg::ListedPlayer Listed(std::uint32_t actor, std::string nickname) {
    msg::ListedPlayer p;
    p.actor = actor;
    p.userId = "u" + std::to_string(actor);
    p.nickname = std::move(nickname);
    return p;
}

inline msg::ListedObject ListedDrone(std::uint32_t id, std::uint32_t owner) {
    msg::ListedObject o;
    o.id = id;
    o.owner = owner;
    o.templateName = kTemplate;
    o.pose = {1, 2, 3, 0, 0, 0, 1};
    return o;
}

// A room client on a scripted transport and a hand-driven clock, and the server's side of the
// road. `oneProcess` plays every role on one address, as the game's own server does, so the
// client hops without reconnecting.
class ScriptedServer {
public:
    explicit ScriptedServer(bool oneProcess)
        : transport_(new ScriptedTransport),
          client(std::unique_ptr<ClientTransport>(transport_), clock),
          master(oneProcess ? kNameAddress : kMasterAddress),
          game(oneProcess ? kNameAddress : kGameAddress) {}

    ScriptedTransport& Transport() { return *transport_; }
    const ScriptedTransport& Transport() const { return *transport_; }

    // One frame of the game: the service's dispatch, then its sending.
    void Frame(double seconds = 1.0 / 60) {
        clock.Advance(seconds);
        client.DispatchIncoming();
        client.SendOutgoing();
    }

    // Takes the client to `stage` along the road; false if it did not get there, which is the
    // harness's fault or the client's, never the fuzzer's.
    bool Reach(Stage stage) {
        ScriptedTransport& t = *transport_;
        const auto before = [&](Stage s) { return static_cast<int>(stage) < static_cast<int>(s); };
        client.Connect({"quadrift", "", kNameAddress});
        if (client.State() != ClientState::ConnectingToNameServer) return false;
        if (before(Stage::OnNameServer)) return true;

        Frame();
        t.Arrive(Welcome(ServerType::NameServer, 40.0));
        Frame();
        if (client.State() != ClientState::ConnectedToNameServer) return false;
        if (before(Stage::ConnectingToMasterServer)) return true;

        msg::RegionList regions;
        regions.regions = {{"eu", master}, {"us", "us.test:7770"}};
        t.Arrive(regions);
        Frame();
        if (client.State() != ClientState::ConnectingToMasterServer) return false;
        if (before(Stage::OnMasterServer)) return true;

        Frame();
        t.Arrive(Welcome(ServerType::MasterServer, 40.1));
        t.Arrive(PongTo(t.lastPing, 40.1), Channel::Clock);
        Frame();
        if (client.State() != ClientState::ConnectedToMasterServer) return false;
        if (before(Stage::Joining)) return true;

        if (!client.JoinRandomRoom()) return false;
        if (before(Stage::ConnectingToGameServer)) return true;

        msg::JoinGame offer;
        offer.address = game;
        offer.room = "eu-1";
        t.Arrive(offer);
        Frame();
        if (client.State() != ClientState::ConnectingToGameServer) return false;
        if (before(Stage::InRoom)) return true;

        Frame();
        t.Arrive(Welcome(ServerType::GameServer, 40.2));
        t.Arrive(PongTo(t.lastPing, 40.2), Channel::Clock);
        Frame();
        msg::Joined joined;
        joined.actor = kLocalActor;
        joined.room = "eu-1";
        joined.maxPlayers = 4;
        joined.streamPhase = 64;
        joined.players = {Listed(1, "Ann"), Listed(kLocalActor, ""), Listed(3, "Cy")};
        joined.objects = {ListedDrone(257, 1), ListedDrone(769, 3)};
        t.Arrive(joined);
        Frame();
        if (!client.InRoom()) return false;
        // A drone at full health (100, little-endian first), not firing, at rest.
        Bytes values(32, 0);
        values[0] = 100;
        Bytes relay;
        msg::BeginStreamRelay(relay, 40200);
        msg::AppendStreamRelay(relay, 257, 40190, values);
        msg::AppendStreamRelay(relay, 769, 40205, values);
        t.Arrive(Channel::Streams, relay);
        Frame();
        if (!client.InRoom()) return false;
        if (before(Stage::Leaving)) return true;

        return client.LeaveRoom();
    }

    static msg::Welcome Welcome(ServerType role, double serverTime) {
        msg::Welcome w;
        w.role = role;
        w.userId = "u2";
        w.serverTime = serverTime;
        return w;
    }

    static msg::Pong PongTo(double clientTime, double serverTime) {
        msg::Pong p;
        p.clientTime = clientTime;
        p.serverTime = serverTime;
        return p;
    }

    ManualClock clock{10.0};

private:
    ScriptedTransport* transport_;  // owned by the client

public:
    RoomClient client;
    const std::string master;
    const std::string game;
};

}  // namespace qd::fuzz

/*
 * Keeps one client's side of the room service: a single transport link, how far the connection has
 * got, and local copies of the room, its players and its objects. Calls come in from two sides,
 * the game through RoomService and the transport through the ClientTransportHandler callbacks, and
 * both meet in the same members. Queries such as State, CurrentRoom and PlayerList just read what
 * is stored, without asking the server. No member is a lock, so the calls and callbacks have to
 * stay on one thread.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/ClientTransport.h"
#include "platform/net/Clock.h"
#include "platform/net/ClockEstimate.h"
#include "platform/net/Messages.h"
#include "platform/net/RoomService.h"
#include "platform/net/StreamBatch.h"

namespace qd {

// The room service over any transport: ENet for play, the loopback network for tests.
class RoomClient : public RoomService, private ClientTransportHandler {
public:
    // The client gives up on a server it cannot reach within kConnectTimeout, and on one that has
    // said nothing for kSilenceTimeout (it answers a ping every second).
    static constexpr double kConnectTimeout = 4.0;
    static constexpr double kSilenceTimeout = 5.0;

    // Takes over the transport but only refers to the clock, so the clock has to outlive the
    // client.
    RoomClient(std::unique_ptr<ClientTransport> transport, const Clock& clock);
    ~RoomClient() override;
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    void SetAutomaticallySyncScene(bool on) override { syncScene_ = on; }
    void SetScene(const std::string& scene, std::uint8_t roomSize) override {
        scene_ = scene;
        sceneRoomSize_ = roomSize;
    }
    void SetGameVersion(const std::string& version) override { gameVersion_ = version; }
    void SetSendRate(int perSecond) override;
    void SetSerializationRate(int perSecond) override;
    int SerializationRate() const override { return serializationRate_; }
    // Not part of RoomService, so it can be read only through a RoomClient.
    bool AutomaticallySyncScene() const { return syncScene_; }
    bool Connect(const ServiceSettings& settings) override;
    void Disconnect() override;
    bool ChangeRegion(const std::string& region) override;
    ClientState State() const override { return state_; }
    ServerType Server() const override { return server_; }
    // True from the moment state_ leaves Disconnected, so a connection still being set up counts
    // as well.
    bool IsConnected() const override { return state_ != ClientState::Disconnected; }
    // Exactly one state passes. In a room the state is Joined, so this is false there although
    // IsConnected is true.
    bool IsConnectedAndReady() const override { return state_ == ClientState::ConnectedToMasterServer; }
    const ServiceSettings& Settings() const override { return settings_; }
    const std::string& CurrentRegion() const override { return region_; }
    bool ServerReachable(const std::string& address) const override { return transport_->CanReach(address); }

    bool JoinRandomRoom() override;
    bool CreateRoom(const RoomOptions& options) override;
    bool LeaveRoom() override;
    bool InRoom() const override { return state_ == ClientState::Joined; }
    // Points at the member itself, not a copy: what it shows changes with room_. Ask again after
    // each dispatch, since a kept pointer does not turn null when the room is left.
    const RoomInfo* CurrentRoom() const override { return InRoom() ? &room_ : nullptr; }
    bool SetRoomOpen(bool open) override;
    bool SetRoomVisible(bool visible) override;

    // Refers to the live list, so iterators and Player pointers taken from it can dangle once a
    // member is added or removed.
    const std::vector<Player>& PlayerList() const override { return players_; }
    const Player& LocalPlayer() const override { return local_; }
    const Player* FindPlayer(int actorNumber) const override;
    bool SetNickname(const std::string& nickname) override;
    bool IsMasterClient() const override;
    int MasterClientActor() const override;

    double ServiceTime() const override;
    int RoundTripMs() const override;
    double SecondsSinceHeard() const override;
    double LocalTime() const override { return clock_.Now(); }

    const NetworkedObject* Instantiate(const std::string& templateName, const Pose& pose) override;
    bool Destroy(std::uint32_t objectId) override;
    const NetworkedObject* FindObject(std::uint32_t objectId) const override;
    std::vector<const NetworkedObject*> Objects() const override;
    void SetStreamObserver(std::uint32_t objectId, StreamObserver observer) override;

    const RegionFigures& Figures() const override { return figures_; }
    bool RequestFigures() override;
    bool SendRaceProgress(std::uint32_t gates, double time) override;

    void AddListener(ServiceListener* listener) override;
    void RemoveListener(ServiceListener* listener) override;
    void DispatchIncoming() override;
    void SendOutgoing() override;

    // What went wrong on the way, for tests and diagnostics.
    std::uint64_t RejectedMessages() const { return rejected_; }
    const ClockEstimate& ClockState() const { return estimate_; }
    std::uint64_t StreamReads() const { return streamReads_; }
    DisconnectCause LastDisconnectCause() const { return lastCause_; }

private:
    struct Entry {
        NetworkedObject object;
        // Empty until one is set. Calling an empty std::function throws, so test it first.
        StreamObserver observer;
    };

    // The handler base is private, so outside code cannot convert a client to
    // ClientTransportHandler and feed it events.
    void OnTransportConnected() override;
    // The span only views the bytes, so whatever must last beyond the call has to be copied out.
    void OnTransportReceived(Channel channel, std::span<const std::uint8_t> bytes) override;
    void OnTransportDisconnected(bool timedOut) override;

    void Hop(const std::string& address, ServerType role);
    void SendHello();
    void SendOperation(const msg::ClientMessage& message);
    void SendPing(double now);
    void BecomeReady();
    void Handle(msg::ServerMessage& message);
    void OnWelcome(const msg::Welcome& m);
    void OnRegionList(const msg::RegionList& m);
    void OnFailed(const msg::OperationFailed& m);
    // Takes the message non-const, unlike the handlers beside it, so its contents may be moved
    // out; don't rely on them after this call.
    void OnJoined(msg::Joined& m);
    void OnPlayerLeft(std::uint32_t actor);
    void OnStreamRelay(std::span<const std::uint8_t> bytes);
    void RemoveObject(std::uint32_t id);
    void ClearRoom();
    void Lose(DisconnectCause cause);
    void WriteStreams(double serviceTime);
    template <typename F>
    void Notify(F&& f);

    std::unique_ptr<ClientTransport> transport_;
    // A reference, never owned. UdpRoomClient keeps its clock in a base listed before RoomClient,
    // so the clock is made first and destroyed last.
    const Clock& clock_;
    ServiceSettings settings_;
    std::string gameVersion_{kGameVersion};
    // Both rates are per second: at 15, ticks are 1/15 s, about 67 ms, apart.
    int sendRate_ = 15;
    int serializationRate_ = 15;
    bool syncScene_ = false;
    std::string scene_;
    std::uint8_t sceneRoomSize_ = 0;

    // InRoom, CurrentRoom, IsConnected and IsConnectedAndReady all derive from this one value, so
    // changing it changes their answers at once. Have room_ filled before setting Joined, or
    // CurrentRoom shows stale data.
    ClientState state_ = ClientState::Disconnected;
    ServerType server_ = ServerType::NameServer;
    ServerType goal_ = ServerType::NameServer;
    std::string address_;  // of the current connection
    bool linkUp_ = false;
    bool greeted_ = false;
    bool awaitingPong_ = false;
    std::string region_;
    std::string masterAddress_;
    double connectStarted_ = 0;
    double lastHeard_ = 0;
    double nextPing_ = 0;
    int pingsSent_ = 0;
    ClockEstimate estimate_;

    std::string pendingRoom_;
    SeatToken pendingToken_;
    bool joinWasRandom_ = false;
    std::optional<msg::OperationFailed> failureAfterReturn_;
    DisconnectCause goodbyeCause_ = DisconnectCause::None;
    DisconnectCause lastCause_ = DisconnectCause::None;

    RoomInfo room_;
    std::vector<Player> players_;
    Player local_;
    // A map leaves its entries in place while others come and go, so a NetworkedObject pointer
    // into it holds until that object's own entry is erased. A vector would break this.
    std::map<std::uint32_t, Entry> objects_;
    std::uint32_t nextSlot_ = 1;
    RegionFigures figures_;

    double streamPhase_ = 0;
    // Starts at -1 so that it differs from a first tick numbered 0.
    std::int64_t lastWriteTick_ = -1;
    std::int64_t lastSendTick_ = -1;
    std::vector<std::uint8_t> batch_;
    std::vector<std::uint8_t> values_;
    std::vector<std::uint8_t> out_;
    std::vector<msg::StreamRecord> records_;
    // Plain pointers, not owned: a listener has to be removed before it is destroyed.
    std::vector<ServiceListener*> listeners_;
    std::uint64_t rejected_ = 0;
    std::uint64_t streamReads_ = 0;
};

}  // namespace qd

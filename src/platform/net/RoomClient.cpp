/*
 * Runs the client's side of the room protocol as a state machine: the name server gives the
 * regions, the master server finds or makes a room, and the game server holds it until the player
 * goes back to the master. Each step is a Hop, a Hello and a Welcome for the role asked for. The
 * owner must call DispatchIncoming, which turns received bytes into state changes and listener
 * calls, and SendOutgoing, which writes object state and pings, again and again. Listeners may
 * call back into the client, so handlers change state before they notify and check it afterwards.
 * Each lost connection ends in Lose.
 */
#include "platform/net/RoomClient.h"

#include <algorithm>
#include <cmath>

#include "platform/net/ProtocolLimits.h"
#include "platform/net/StreamBatch.h"
#include "platform/net/Utf8.h"

namespace qd {
namespace {

// An object's id is its creator's actor number times this, plus a slot from 1 to 255, so clients
// can number objects without asking the server.
constexpr std::uint32_t kSlotsPerActor = 256;
// A few quick pings after connecting give the clock a good sample at once.
constexpr int kQuickPings = 4;
// Seconds, like the other intervals here. Pings leave at about 0, 0.1, 0.2 and 0.3 s after
// connecting, and then once a second.
constexpr double kQuickPingInterval = 0.1;
constexpr double kPingInterval = 1.0;

// Turns a goodbye's code into the cause told to listeners. It never gives None, because
// goodbyeCause_ uses None to mean that no goodbye has come.
DisconnectCause CauseOf(std::int16_t code) {
    switch (static_cast<msg::Code>(code)) {
        case msg::Code::ServerShutdown:
            return DisconnectCause::ServerClosed;
        case msg::Code::TimedOut:
            return DisconnectCause::Timeout;
        case msg::Code::RegionNotServed:
            return DisconnectCause::RegionNotServed;
        default:
            return DisconnectCause::RejectedByServer;
    }
}

// Cuts at a code point boundary so the rest stays well-formed, and leaves out control
// characters, which no server takes in a name.
std::string CutNickname(const std::string& text) {
    std::string out;
    std::size_t points = 0;
    for (std::size_t i = 0; i < text.size() && points < kMaxNicknameCodePoints;) {
        // A code point is its first byte and the continuation bytes (10xxxxxx) after it. The text
        // must be well-formed already, which SetNickname checks first.
        std::size_t length = 1;
        while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) ++length;
        const std::string_view point(text.data() + i, length);
        i += length;
        // Skipped characters do not count towards the 24.
        if (!IsPrintableUtf8(point)) continue;
        // Well-formed text cannot reach this limit, since 24 code points of at most 4 bytes make
        // 96.
        if (out.size() + length > kMaxNicknameBytes) break;
        out.append(point);
        ++points;
    }
    return out;
}

}  // namespace

RoomClient::RoomClient(std::unique_ptr<ClientTransport> transport, const Clock& clock)
    : transport_(std::move(transport)), clock_(clock) {
    local_.isLocal = true;
}

RoomClient::~RoomClient() {
    // Ends the connection without Lose, so listeners are told nothing while the client is being
    // destroyed.
    if (transport_) transport_->Disconnect();
}

template <typename F>
void RoomClient::Notify(F&& f) {
    // A listener may remove itself (or another) while being told.
    const auto listeners = listeners_;
    // The loop runs over a copy, and a listener no longer registered at its turn is skipped. One
    // added during the round hears from the next event on.
    for (ServiceListener* l : listeners) {
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) f(*l);
    }
}

void RoomClient::AddListener(ServiceListener* listener) {
    // Null is ignored, and so is a second registration, which would have the listener told of each
    // event twice.
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
        listeners_.push_back(listener);
    }
}

void RoomClient::RemoveListener(ServiceListener* listener) { std::erase(listeners_, listener); }

// At least 1, because a rate of 0 would hold the tick in WriteStreams still and nothing more would
// be sent.
void RoomClient::SetSendRate(int perSecond) { sendRate_ = std::clamp(perSecond, 1, 100); }
void RoomClient::SetSerializationRate(int perSecond) { serializationRate_ = std::clamp(perSecond, 1, 100); }

// --- connection -----------------------------------------------------------------------------

bool RoomClient::Connect(const ServiceSettings& settings) {
    // True means that the attempt is under way, not that it succeeded; OnConnectedToMaster or
    // OnDisconnected tells how it ended.
    if (state_ != ClientState::Disconnected) return false;
    settings_ = settings;
    region_.clear();
    masterAddress_.clear();
    // A goodbye left from the last connection would make OnTransportReceived drop everything and
    // DispatchIncoming disconnect at once.
    goodbyeCause_ = DisconnectCause::None;
    state_ = ClientState::ConnectingToNameServer;
    Hop(settings.serverAddress, ServerType::NameServer);
    // Hop may already have failed and called Lose, in which case listeners have heard
    // OnDisconnected before this returns false.
    return state_ != ClientState::Disconnected;
}

void RoomClient::Disconnect() {
    if (state_ == ClientState::Disconnected) return;
    state_ = ClientState::Disconnecting;
    Lose(DisconnectCause::ClientRequest);
}

bool RoomClient::ChangeRegion(const std::string& region) {
    if (!IsConnectedAndReady()) return false;
    settings_.region = region;
    // The name server is asked again, and OnRegionList picks the new region from settings_. Until
    // then a Hello must not carry the old one.
    region_.clear();
    masterAddress_.clear();
    state_ = ClientState::ConnectingToNameServer;
    Hop(settings_.serverAddress, ServerType::NameServer);
    return state_ != ClientState::Disconnected;
}

void RoomClient::Hop(const std::string& address, ServerType role) {
    // OnWelcome compares each Welcome with this goal, so an answer for an earlier role changes
    // nothing.
    goal_ = role;
    greeted_ = false;
    if (linkUp_ && address == address_) {
        // The same process plays the next role too: no new connection.
        SendHello();
        return;
    }
    transport_->Disconnect();
    linkUp_ = false;
    address_ = address;
    // Samples taken against another server's clock must not count for this one. When the
    // connection is kept, as above, they stay valid, and OnWelcome can be ready at once.
    estimate_.Reset();
    // Each new connection gets the full connect timeout, counted from here by DispatchIncoming.
    connectStarted_ = clock_.Now();
    if (!transport_->Connect(address)) Lose(DisconnectCause::ServerUnreachable);
}

void RoomClient::OnTransportConnected() {
    linkUp_ = true;
    // Without this the silence timeout would count from the previous connection's last message.
    lastHeard_ = clock_.Now();
    pingsSent_ = 0;
    // The ping goes before the Hello, so its Pong may already have given a clock sample when the
    // master server's Welcome arrives.
    SendPing(clock_.Now());
    SendHello();
    transport_->Flush();
}

void RoomClient::OnTransportDisconnected(bool timedOut) {
    const bool wasUp = linkUp_;
    linkUp_ = false;
    // A reason given by the server outranks what the transport noticed. Without one, a link that
    // never came up means the server was unreachable.
    DisconnectCause cause = goodbyeCause_;
    if (cause == DisconnectCause::None) {
        cause = !wasUp     ? DisconnectCause::ServerUnreachable
                : timedOut ? DisconnectCause::Timeout
                           : DisconnectCause::ServerClosed;
    }
    Lose(cause);
}

void RoomClient::Lose(DisconnectCause cause) {
    transport_->Disconnect();
    linkUp_ = false;
    greeted_ = false;
    awaitingPong_ = false;
    address_.clear();
    // Read before ClearRoom empties the name, and it decides whether OnLeftRoom is due.
    const bool wasInRoom = !room_.name.empty();
    // The client is fully disconnected before a listener hears of it, so OnDisconnected can call
    // Connect. In a room the order is OnObjectRemoved for each object, then OnLeftRoom, then
    // OnDisconnected.
    state_ = ClientState::Disconnected;
    server_ = ServerType::NameServer;
    region_.clear();
    pendingRoom_.clear();
    failureAfterReturn_.reset();
    lastCause_ = cause;
    if (wasInRoom) {
        ClearRoom();
        Notify([](ServiceListener& l) { l.OnLeftRoom(); });
    }
    Notify([&](ServiceListener& l) { l.OnDisconnected(cause); });
}

void RoomClient::SendHello() {
    // The user id is empty at first. OnWelcome stores the one the server answers with, so later
    // hops present the same player.
    SendOperation(msg::Hello{settings_.appId, gameVersion_, goal_, region_, local_.userId});
}

void RoomClient::SendOperation(const msg::ClientMessage& message) {
    // One buffer serves operations and pings alike, hence the clear before each encoding.
    out_.clear();
    msg::Encode(message, out_);
    transport_->Send(Channel::Operations, out_);
}

void RoomClient::SendPing(double now) {
    out_.clear();
    // The ping carries our own clock reading and the Pong brings it back, so round trips are
    // measured without a list of pings under way.
    msg::Encode(msg::ClientMessage{msg::Ping{now}}, out_);
    transport_->Send(Channel::Clock, out_);
    ++pingsSent_;
    // The count already includes this ping: after the first three the wait is 0.1 s, and from the
    // fourth on it is 1 s.
    nextPing_ = now + (pingsSent_ < kQuickPings ? kQuickPingInterval : kPingInterval);
}

void RoomClient::BecomeReady() {
    awaitingPong_ = false;
    state_ = ClientState::ConnectedToMasterServer;
    Notify([](ServiceListener& l) { l.OnConnectedToMaster(); });
    if (failureAfterReturn_ && state_ == ClientState::ConnectedToMasterServer) {
        // Copied and reset before the call, since a listener may start a new request from inside
        // it. A refused EnterRoom does not say what kind of join led there, so joinWasRandom_
        // chooses the callback.
        const msg::OperationFailed f = *failureAfterReturn_;
        failureAfterReturn_.reset();
        if (joinWasRandom_) {
            Notify([&](ServiceListener& l) { l.OnJoinRandomFailed(f.code, f.message); });
        } else {
            Notify([&](ServiceListener& l) { l.OnCreateRoomFailed(f.code, f.message); });
        }
    }
}

// --- incoming -------------------------------------------------------------------------------

void RoomClient::DispatchIncoming() {
    if (state_ == ClientState::Disconnected) return;
    // Calls the OnTransport methods below, so when it returns the client may be in another state,
    // on another server or disconnected.
    transport_->Service(*this);
    // Gone as soon as the server says so, not when the transport at last notices.
    if (state_ != ClientState::Disconnected && goodbyeCause_ != DisconnectCause::None) {
        Lose(goodbyeCause_);
        return;
    }
    const double now = clock_.Now();
    estimate_.Advance(now);
    if (state_ == ClientState::Disconnected) return;
    if (!linkUp_ && now - connectStarted_ > kConnectTimeout) {
        Lose(DisconnectCause::ServerUnreachable);
        return;
    }
    // Anything received renews lastHeard_, and the regular pings give a live server something to
    // answer even when the room is quiet.
    if (linkUp_ && now - lastHeard_ > kSilenceTimeout) {
        Lose(DisconnectCause::Timeout);
        return;
    }
    transport_->Flush();
}

void RoomClient::OnTransportReceived(Channel channel, std::span<const std::uint8_t> bytes) {
    // Even a message that is later rejected shows that the server is there.
    lastHeard_ = clock_.Now();
    // Past its goodbye the server has nothing more to say to this connection.
    if (goodbyeCause_ != DisconnectCause::None) return;
    if (channel == Channel::Streams) {
        OnStreamRelay(bytes);
        return;
    }
    msg::Fault fault;
    auto message = msg::DecodeServerMessage(bytes, fault);
    if (!message) {
        // A message that does not decode is counted and dropped; the connection goes on.
        ++rejected_;
        return;
    }
    Handle(*message);
}

void RoomClient::Handle(msg::ServerMessage& message) {
    msg::Dispatch(
        message, [&](msg::Welcome& m) { OnWelcome(m); }, [&](msg::RegionList& m) { OnRegionList(m); },
        [&](msg::JoinGame& m) {
            // A seat offered in any other state, such as after a disconnect, no longer has a
            // request behind it.
            if (state_ != ClientState::Joining) return;
            // Kept until the game server's Welcome, when OnWelcome presents them in EnterRoom.
            pendingRoom_ = m.room;
            pendingToken_ = m.token;
            state_ = ClientState::ConnectingToGameServer;
            Hop(m.address, ServerType::GameServer);
        },
        [&](msg::OperationFailed& m) { OnFailed(m); }, [&](msg::Joined& m) { OnJoined(m); },
        [&](msg::PlayerEntered& m) {
            if (!InRoom()) return;
            Player p{static_cast<int>(m.player.actor), m.player.userId, m.player.nickname, false};
            // players_ stays in ascending actor order, which MasterClientActor relies on: with 2,
            // 5 and 9 present, 7 goes in before 9. A member already listed is not added again.
            const auto at = std::lower_bound(players_.begin(), players_.end(), p.actorNumber,
                                             [](const Player& a, int actor) { return a.actorNumber < actor; });
            if (at != players_.end() && at->actorNumber == p.actorNumber) return;
            players_.insert(at, p);
            room_.playerCount = static_cast<int>(players_.size());
            Notify([&](ServiceListener& l) { l.OnPlayerEnteredRoom(p); });
        },
        [&](msg::PlayerLeft& m) { OnPlayerLeft(m.actor); },
        [&](msg::PlayerChanged& m) {
            for (auto& p : players_) {
                if (p.actorNumber == static_cast<int>(m.actor)) p.nickname = m.nickname;
            }
        },
        [&](msg::RoomChanged& m) {
            if (!InRoom()) return;
            room_.isOpen = m.isOpen;
            room_.isVisible = m.isVisible;
            Notify([](ServiceListener& l) { l.OnRoomChanged(); });
        },
        [&](msg::ObjectCreated& m) {
            // An id already held, perhaps one of our own from Instantiate, keeps its entry, since
            // overwriting it would put wrong data under its observer.
            if (!InRoom() || objects_.count(m.object.id)) return;
            Entry& e = objects_[m.object.id];
            e.object = {m.object.id, m.object.templateName, m.object.pose, static_cast<int>(m.object.owner), false};
            // Listeners get a copy because one of them may leave the room and so erase the entry.
            const NetworkedObject copy = e.object;
            Notify([&](ServiceListener& l) { l.OnObjectCreated(copy); });
        },
        [&](msg::ObjectRemoved& m) { RemoveObject(m.id); },
        [&](msg::Left&) {
            if (state_ != ClientState::Leaving) return;
            ClearRoom();
            state_ = ClientState::ConnectingToMasterServer;
            Notify([](ServiceListener& l) { l.OnLeftRoom(); });
            // A listener may have disconnected in OnLeftRoom; hopping then would reopen a
            // connection that was just given up.
            if (state_ == ClientState::ConnectingToMasterServer) Hop(masterAddress_, ServerType::MasterServer);
        },
        [&](msg::RegionStats& m) {
            figures_ = m.figures;
            Notify([&](ServiceListener& l) { l.OnRegionFigures(figures_); });
        },
        [&](msg::Pong& m) {
            estimate_.AddSample(m.clientTime, clock_.Now(), m.serverTime);
            if (awaitingPong_ && state_ == ClientState::ConnectingToMasterServer) BecomeReady();
        },
        [&](msg::Goodbye& m) { goodbyeCause_ = CauseOf(m.code); },
        [&](msg::RaceProgressRelay& m) {
            // Only a member may have raced; one already gone has dropped out.
            if (!InRoom() || !FindPlayer(static_cast<int>(m.actor))) return;
            Notify([&](ServiceListener& l) { l.OnRaceProgress(static_cast<int>(m.actor), m.gates, m.time); });
        });
}

void RoomClient::OnWelcome(const msg::Welcome& m) {
    if (m.role != goal_) return;
    greeted_ = true;
    server_ = m.role;
    local_.userId = m.userId;
    // Gives the clock a rough start from the server's time, before a Pong has measured the delay.
    estimate_.Seed(clock_.Now(), m.serverTime);
    switch (m.role) {
        case ServerType::NameServer:
            state_ = ClientState::ConnectedToNameServer;
            SendOperation(msg::GetRegions{});
            break;
        case ServerType::MasterServer:
            figures_ = m.figures;
            // The name server is never sent the nickname, and the game server gets it inside
            // EnterRoom.
            if (!local_.nickname.empty()) SendOperation(msg::SetNickname{local_.nickname});
            // Ready once the clock has a real sample, so the game never reads a guessed time.
            if (estimate_.SampleCount() > 0) {
                BecomeReady();
            } else {
                awaitingPong_ = true;
            }
            break;
        case ServerType::GameServer:
            if (state_ == ClientState::ConnectingToGameServer) {
                SendOperation(msg::EnterRoom{pendingRoom_, pendingToken_, local_.nickname});
            }
            break;
    }
}

void RoomClient::OnRegionList(const msg::RegionList& m) {
    if (state_ != ClientState::ConnectedToNameServer) return;
    const msg::RegionEntry* chosen = nullptr;
    for (const auto& e : m.regions) {
        // With no region set the first entry is taken; otherwise the entry must match. From asia,
        // eu, us, an empty setting gives asia, "eu" gives eu, and "jp" leaves nothing chosen.
        if (settings_.region.empty() ? chosen == nullptr : e.region == settings_.region) chosen = &e;
    }
    if (!chosen) {
        Lose(DisconnectCause::RegionNotServed);
        return;
    }
    region_ = chosen->region;
    masterAddress_ = chosen->address;
    state_ = ClientState::ConnectingToMasterServer;
    Hop(masterAddress_, ServerType::MasterServer);
}

void RoomClient::OnFailed(const msg::OperationFailed& m) {
    switch (m.operation) {
        case msg::Type::JoinRandom:
        case msg::Type::CreateRoom:
            if (state_ != ClientState::Joining) return;
            // Set before the listeners are told, so that one can answer a failed random join by
            // creating a room straight away.
            state_ = ClientState::ConnectedToMasterServer;
            if (m.operation == msg::Type::JoinRandom) {
                Notify([&](ServiceListener& l) { l.OnJoinRandomFailed(m.code, m.message); });
            } else {
                Notify([&](ServiceListener& l) { l.OnCreateRoomFailed(m.code, m.message); });
            }
            break;
        case msg::Type::EnterRoom:
            // The seat went while we travelled (the room closed or emptied): back to the master
            // server, and the failure is told once there, where a new request can be made.
            if (state_ != ClientState::ConnectingToGameServer) return;
            // BecomeReady reports it after OnConnectedToMaster.
            failureAfterReturn_ = m;
            pendingRoom_.clear();
            state_ = ClientState::ConnectingToMasterServer;
            Hop(masterAddress_, ServerType::MasterServer);
            break;
        default:
            break;
    }
}

void RoomClient::OnJoined(msg::Joined& m) {
    if (state_ != ClientState::ConnectingToGameServer) return;
    pendingRoom_.clear();
    // The player count stays 0 until duplicate entries are gone.
    room_ = {m.room, 0, m.maxPlayers, m.isOpen, m.isVisible};
    // A fraction of one interval, from 0 to just under 1: a phase of 64 gives 0.25, a quarter of
    // an interval later.
    streamPhase_ = m.streamPhase / 256.0;
    local_.actorNumber = static_cast<int>(m.actor);
    players_.clear();
    for (const auto& p : m.players) {
        const bool me = p.actor == m.actor;
        players_.push_back({static_cast<int>(p.actor), p.userId, me ? local_.nickname : p.nickname, me});
    }
    // Sorting puts the lowest actor first for MasterClientActor and brings duplicates together for
    // std::unique; being stable, it keeps the first listing of each.
    std::stable_sort(players_.begin(), players_.end(),
                     [](const Player& a, const Player& b) { return a.actorNumber < b.actorNumber; });
    // An actor listed twice is one member: counted twice, it would take two places of the
    // room, and its leaving would clear only one.
    players_.erase(std::unique(players_.begin(), players_.end(),
                               [](const Player& a, const Player& b) { return a.actorNumber == b.actorNumber; }),
                   players_.end());
    room_.playerCount = static_cast<int>(players_.size());
    objects_.clear();
    for (const auto& o : m.objects) {
        objects_[o.id].object = {o.id, o.templateName, o.pose, static_cast<int>(o.owner), false};
    }
    nextSlot_ = 1;
    // No tick has been written or sent in this room yet; a tick left from the last room could hold
    // back the first write.
    lastWriteTick_ = lastSendTick_ = -1;
    batch_.clear();
    state_ = ClientState::Joined;
    Notify([](ServiceListener& l) { l.OnJoinedRoom(); });
    std::vector<NetworkedObject> existing;
    // Copies, because listeners may add or remove objects while they are being told of these.
    for (const auto& [id, e] : objects_) existing.push_back(e.object);
    for (const auto& o : existing) {
        if (!InRoom()) break;
        Notify([&](ServiceListener& l) { l.OnObjectCreated(o); });
    }
}

void RoomClient::OnPlayerLeft(std::uint32_t actor) {
    if (!InRoom()) return;
    const auto at = std::find_if(players_.begin(), players_.end(),
                                 [&](const Player& p) { return p.actorNumber == static_cast<int>(actor); });
    if (at == players_.end()) return;
    const Player gone = *at;
    // The member goes before its objects do, so listeners told of a removed object already see the
    // new member list and master client.
    players_.erase(at);
    room_.playerCount = static_cast<int>(players_.size());
    // The server removes a leaver's objects first; anything left over goes now.
    std::vector<std::uint32_t> owned;
    for (const auto& [id, e] : objects_) {
        if (e.object.ownerActor == gone.actorNumber) owned.push_back(id);
    }
    // The ids were gathered first because RemoveObject erases from the map that the loop above
    // walks.
    for (const auto id : owned) RemoveObject(id);
    Notify([&](ServiceListener& l) { l.OnPlayerLeftRoom(gone); });
}

void RoomClient::RemoveObject(std::uint32_t id) {
    const auto it = objects_.find(id);
    // An id that is not held is ignored, so removing an object twice tells listeners once.
    if (it == objects_.end()) return;
    const NetworkedObject gone = it->second.object;
    objects_.erase(it);
    Notify([&](ServiceListener& l) { l.OnObjectRemoved(gone); });
}

void RoomClient::ClearRoom() {
    // Everything is emptied before the first listener is told, so none finds half a room. The
    // caller sends OnLeftRoom afterwards.
    std::vector<NetworkedObject> gone;
    for (const auto& [id, e] : objects_) gone.push_back(e.object);
    objects_.clear();
    players_.clear();
    room_ = {};
    local_.actorNumber = 0;
    batch_.clear();
    for (const auto& o : gone) Notify([&](ServiceListener& l) { l.OnObjectRemoved(o); });
}

void RoomClient::OnStreamRelay(std::span<const std::uint8_t> bytes) {
    msg::Fault fault;
    if (!msg::DecodeStreamRelay(bytes, records_, fault)) {
        ++rejected_;
        return;
    }
    if (!InRoom()) return;
    for (const auto& record : records_) {
        // Looked up afresh for each record, since an earlier observer may have removed objects.
        const auto it = objects_.find(record.objectId);
        // A write may overtake the object's creation, or trail its removal.
        if (it == objects_.end() || it->second.object.isMine || !it->second.observer) continue;
        StateStream stream(record.values);
        // The sender is taken from our own record of the owner, and the time goes from
        // milliseconds to seconds: 12345 becomes 12.345.
        const MessageInfo info{record.timeMs / 1000.0, it->second.object.ownerActor};
        ++streamReads_;
        // The observer may remove the object; keep it alive for the call.
        const StreamObserver observer = it->second.observer;
        observer(stream, info);
        // An observer may leave the room or disconnect, and the remaining records belong to a room
        // that is gone.
        if (!InRoom()) return;
    }
}

// --- match-making ---------------------------------------------------------------------------

bool RoomClient::JoinRandomRoom() {
    if (!IsConnectedAndReady()) return false;
    // The answer comes later, as a JoinGame or an OperationFailed, and both are ignored unless the
    // state is Joining.
    state_ = ClientState::Joining;
    joinWasRandom_ = true;
    if (syncScene_) {
        SendOperation(msg::JoinRandom{scene_, sceneRoomSize_});
    } else {
        // Without scene syncing the request names no scene and a size of 0.
        SendOperation(msg::JoinRandom{});
    }
    return true;
}

bool RoomClient::CreateRoom(const RoomOptions& options) {
    if (!IsConnectedAndReady()) return false;
    RoomOptions o = options;
    // A bad name is refused before anything changes: no message is sent and no listener is told.
    if (o.name.size() > kMaxNameBytes || !IsPrintableUtf8(o.name)) return false;
    state_ = ClientState::Joining;
    joinWasRandom_ = false;
    SendOperation(msg::CreateRoom{o, syncScene_ ? scene_ : std::string()});
    return true;
}

bool RoomClient::LeaveRoom() {
    if (!InRoom()) return false;
    // The room's members and objects stay until the server's Left arrives, when ClearRoom removes
    // them.
    state_ = ClientState::Leaving;
    SendOperation(msg::LeaveRoom{});
    return true;
}

bool RoomClient::SetRoomOpen(bool open) {
    if (!IsMasterClient()) return false;
    room_.isOpen = open;
    // The message carries both flags, so the one that did not change is sent along as it stands.
    SendOperation(msg::SetRoomFlags{room_.isOpen, room_.isVisible});
    return true;
}

bool RoomClient::SetRoomVisible(bool visible) {
    if (!IsMasterClient()) return false;
    room_.isVisible = visible;
    SendOperation(msg::SetRoomFlags{room_.isOpen, room_.isVisible});
    return true;
}

bool RoomClient::RequestFigures() {
    if (!IsConnectedAndReady()) return false;
    // The answer is a RegionStats, told through OnRegionFigures.
    SendOperation(msg::GetRegionStats{});
    return true;
}

// --- players --------------------------------------------------------------------------------

bool RoomClient::SetNickname(const std::string& nickname) {
    // Refused text leaves the old nickname in place, while text that is merely too long is cut.
    if (!Utf8CodePoints(nickname)) return false;
    local_.nickname = CutNickname(nickname);
    for (auto& p : players_) {
        if (p.isLocal) p.nickname = local_.nickname;
    }
    // Before the Welcome nothing is sent, as OnWelcome passes the nickname on itself.
    if (greeted_ && server_ != ServerType::NameServer) SendOperation(msg::SetNickname{local_.nickname});
    return true;
}

// The pointer is into players_ and holds only until someone enters or leaves.
const Player* RoomClient::FindPlayer(int actorNumber) const {
    const auto it =
        std::find_if(players_.begin(), players_.end(), [&](const Player& p) { return p.actorNumber == actorNumber; });
    return it == players_.end() ? nullptr : &*it;
}

// The lowest actor number present: of 2, 5 and 9 it is 2, and once 2 leaves it is 5. It is 0 when
// there are no members.
int RoomClient::MasterClientActor() const { return players_.empty() ? 0 : players_.front().actorNumber; }

// The room check matters: outside a room both numbers can be 0 and would compare equal.
bool RoomClient::IsMasterClient() const { return InRoom() && local_.actorNumber == MasterClientActor(); }

// --- time -----------------------------------------------------------------------------------

double RoomClient::ServiceTime() const { return estimate_.HasEstimate() ? estimate_.ServiceTime(clock_.Now()) : 0.0; }

// Seconds rounded to the nearest millisecond: 0.0426 gives 43.
int RoomClient::RoundTripMs() const { return static_cast<int>(std::lround(estimate_.RoundTrip() * 1000)); }

// Without a link the answer is the full timeout, as if the server had been silent that long.
double RoomClient::SecondsSinceHeard() const { return linkUp_ ? clock_.Now() - lastHeard_ : kSilenceTimeout; }

// --- networked objects ----------------------------------------------------------------------

const NetworkedObject* RoomClient::Instantiate(const std::string& templateName, const Pose& pose) {
    if (!InRoom() || templateName.empty() || templateName.size() > kMaxNameBytes || !Utf8CodePoints(templateName)) {
        return nullptr;
    }
    // Actor 3 starts at 768 and so uses the ids 769 to 1023; actor 4 starts after them.
    const std::uint32_t base = static_cast<std::uint32_t>(local_.actorNumber) * kSlotsPerActor;
    // Tries each of the 255 slots once; if all are taken, the result is null.
    for (std::uint32_t tries = 1; tries < kSlotsPerActor; ++tries) {
        const std::uint32_t slot = nextSlot_;
        // Runs from 1 to 255 and back to 1: 254 % 255 + 1 is 255, and 255 % 255 + 1 is 1. Moving
        // on each time keeps a freed id from being reused at once, while writes for the old object
        // may still arrive.
        nextSlot_ = nextSlot_ % (kSlotsPerActor - 1) + 1;
        if (objects_.count(base + slot)) continue;
        Entry& e = objects_[base + slot];
        e.object = {base + slot, templateName, pose, local_.actorNumber, true};
        // The object exists here at once, without waiting for the server, and the caller gets it
        // as the result instead of through OnObjectCreated.
        SendOperation(msg::CreateObject{base + slot, templateName, pose});
        return &e.object;
    }
    return nullptr;
}

bool RoomClient::SendRaceProgress(std::uint32_t gates, double time) {
    if (!InRoom()) return false;
    SendOperation(msg::RaceProgress{gates, time});
    return true;
}

bool RoomClient::Destroy(std::uint32_t objectId) {
    const auto it = objects_.find(objectId);
    if (!InRoom() || it == objects_.end() || !it->second.object.isMine) return false;
    // Listeners are not told, as the caller knows. A later ObjectRemoved for this id finds nothing
    // and does nothing.
    objects_.erase(it);
    SendOperation(msg::DestroyObject{objectId});
    return true;
}

const NetworkedObject* RoomClient::FindObject(std::uint32_t objectId) const {
    const auto it = objects_.find(objectId);
    return it == objects_.end() ? nullptr : &it->second.object;
}

// The pointers lead into the client's own entries and end with each object's removal.
std::vector<const NetworkedObject*> RoomClient::Objects() const {
    std::vector<const NetworkedObject*> out;
    for (const auto& [id, e] : objects_) out.push_back(&e.object);
    return out;
}

void RoomClient::SetStreamObserver(std::uint32_t objectId, StreamObserver observer) {
    // One observer serves both ways: it fills the stream for our own objects and reads it for
    // others'. An unknown id is ignored.
    if (const auto it = objects_.find(objectId); it != objects_.end()) it->second.observer = std::move(observer);
}

// --- outgoing -------------------------------------------------------------------------------

void RoomClient::SendOutgoing() {
    if (state_ == ClientState::Disconnected) return;
    const double now = clock_.Now();
    // Stream ticks are counted on the service clock, so nothing is written before there is an
    // estimate of it.
    if (InRoom() && estimate_.HasEstimate()) WriteStreams(ServiceTime());
    if (linkUp_ && now >= nextPing_) SendPing(now);
    transport_->Flush();
}

void RoomClient::WriteStreams(double serviceTime) {
    // Writes fall on the service clock's ticks (shifted by the room's phase), so every member of
    // a room writes at nearly the same moment and the server relays one round to each member in
    // one batch.
    const auto writeTick = static_cast<std::int64_t>(std::floor(serviceTime * serializationRate_ - streamPhase_));
    // At 10 writes a second and a phase of 0.25, time 100.02 gives 999.95, tick 999, and 100.03
    // gives 1000.05, tick 1000. Missed ticks are not made up: a jump of four gives one write.
    if (writeTick != lastWriteTick_) {
        lastWriteTick_ = writeTick;
        // The wire's milliseconds take 32 bits: past 49.7 days of a server's clock they wrap.
        const auto timeMs = static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::max(0.0, serviceTime * 1000)));
        const MessageInfo info{serviceTime, local_.actorNumber};
        // Observers may create or destroy objects, so the ids are gathered first and each is
        // looked up again before its turn.
        std::vector<std::uint32_t> owned;
        for (const auto& [id, e] : objects_) {
            if (e.object.isMine && e.observer) owned.push_back(id);
        }
        for (const auto id : owned) {
            const auto it = objects_.find(id);
            if (it == objects_.end()) continue;
            StateStream stream(values_);
            const StreamObserver observer = it->second.observer;
            observer(stream, info);
            // ClearRoom has emptied the batch if the observer left; adding to it now would carry
            // this room's write into the next.
            if (!InRoom()) return;
            // Writing nothing skips the object for this tick. A record over 255 bytes is dropped
            // whole, never cut.
            if (values_.empty() || values_.size() > kMaxStreamRecordBytes) continue;
            // A batch without room for this record goes out now instead of at the next send tick:
            // 1100 bytes and a record of up to 120 would pass the 1200 allowed.
            if (!batch_.empty() &&
                (batch_.size() + msg::MaxRecordBytes(values_.size()) > kMaxStreamBatchBytes ||
                 msg::StreamBatchCount(batch_, msg::kStreamWritesHeader) == msg::kMaxRecordsPerBatch)) {
                transport_->Send(Channel::Streams, batch_);
                batch_.clear();
            }
            if (batch_.empty()) msg::BeginStreamWrites(batch_);
            msg::AppendStreamWrite(batch_, id, timeMs, values_);
        }
    }
    const auto sendTick = static_cast<std::int64_t>(std::floor(serviceTime * sendRate_ - streamPhase_));
    // Sending has its own rate, so at 20 writes and 10 sends a second a batch gathers about two
    // rounds. The tick is used up only by a real send, so an empty batch does not delay values
    // written later in the same tick.
    if (sendTick != lastSendTick_ && !batch_.empty()) {
        lastSendTick_ = sendTick;
        transport_->Send(Channel::Streams, batch_);
        batch_.clear();
    }
}

}  // namespace qd

/*
 * Runs the rooms of one process: transport events arrive per connection, are decoded, and either
 * change a room or are refused with a reply. A client says hello in a role, gets a seat token by
 * joining or creating on a master server, and redeems it on a game server to become a member.
 * Seats are reserved and claimed through the directory, so local rooms and directory entries must
 * change together. Rooms belong to rooms_, while peers and the relay list hold plain pointers to
 * them, which RemoveRoom clears before a room dies. Stream writes are gathered per member and
 * flushed early or by Tick, which also expires silent peers and unused rooms and sends heartbeats.
 */
#include "server/RoomServer.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/net/ProtocolLimits.h"
#include "platform/net/Regions.h"

namespace qd {
namespace {

// Pads with zeros to at least the given width, then keeps the leading digits. With 6 digits, 0x5
// gives "000005" and 0x1a2b3c4d5e6f7081 gives "1a2b3c".
std::string Hex(std::uint64_t v, int digits) {
    // Sixteen hex digits hold any 64-bit value, and the seventeenth character is the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(v));
    return std::string(text).substr(0, static_cast<std::size_t>(digits));
}

// An object id is actor * 256 + slot, with slot 0 refused in OnCreateObject. Actor 3 therefore
// owns the ids 769 to 1023.
constexpr std::uint32_t kSlotsPerActor = 256;

}  // namespace

RoomServer::RoomServer(ServerConfig config, Directory& directory, const Clock& clock, Log* log)
    : config_(std::move(config)), directory_(directory), clock_(clock), log_(log), started_(clock.Now()) {
    // An empty region list means every known region. It is filled in here so that Serves, Counts
    // and Regions need no special case for it.
    if (config_.regions.empty()) config_.regions.assign(kRegionCodes.begin(), kRegionCodes.end());
    // The tag goes into generated room names, where a counter alone would repeat between
    // processes.
    tag_ = Hex(random_(), 6);
}

RoomServer::~RoomServer() = default;

// The first heartbeat goes out even when registration fails, and the result reports the
// registration alone.
bool RoomServer::Start() {
    const bool ok = directory_.Register(config_.publicAddress, config_.regions);
    Heartbeat();
    return ok;
}

void RoomServer::Stop() {
    std::vector<PeerId> ids;
    // The ids are copied first because Drop erases from peers_, which would invalidate the
    // iterator of a loop over the map.
    for (const auto& [id, peer] : peers_) ids.push_back(id);
    for (const PeerId id : ids) Drop(id, msg::Code::ServerShutdown, "the server is shutting down");
    // Unregistering comes last because each Drop may still report a departed member or a removed
    // room to the directory.
    directory_.Unregister();
}

bool RoomServer::Serves(const std::string& region) const {
    return std::find(config_.regions.begin(), config_.regions.end(), region) != config_.regions.end();
}

void RoomServer::Line(const std::string& line) {
    if (log_) log_->Debug(line);
}

// --- transport events ----------------------------------------------------------------------

void RoomServer::OnPeerConnected(PeerId id, const std::string& address) {
    Peer& peer = peers_[id];
    peer.id = id;
    peer.address = address;
    // The silence timeout counts from the connection itself, so a peer that never sends anything
    // is swept as well.
    peer.lastHeard = clock_.Now();
    ++counters_.connections;
    countsChanged_ = true;
    Line("connection " + std::to_string(id) + " from " + address);
}

void RoomServer::OnPeerDisconnected(PeerId id, bool timedOut) {
    const auto it = peers_.find(id);
    // Drop erases the peer before it disconnects the link, so a later report of that disconnection
    // finds nothing here and the departure is not handled twice.
    if (it == peers_.end()) return;
    if (timedOut) ++counters_.timeouts;
    LeaveRoom(it->second);
    Line("connection " + std::to_string(id) + (timedOut ? " timed out" : " closed"));
    peers_.erase(it);
    countsChanged_ = true;
}

// Bytes on any channel count as a sign of life, even if they turn out to be unreadable. Stream
// writes have their own decoder and skip Handle. Reject and Handle may drop the peer, so the
// reference must not be used after either returns.
void RoomServer::OnPeerReceived(PeerId id, Channel channel, std::span<const std::uint8_t> bytes) {
    const auto it = peers_.find(id);
    if (it == peers_.end()) return;
    Peer& peer = it->second;
    peer.lastHeard = clock_.Now();
    if (channel == Channel::Streams) {
        OnStreamWrites(peer, bytes);
        return;
    }
    msg::Fault fault;
    auto message = msg::DecodeClientMessage(bytes, fault);
    if (!message) {
        Reject(peer, fault);
        return;
    }
    // Pings may come on either channel; anything else only as an operation.
    if (channel == Channel::Clock && !std::holds_alternative<msg::Ping>(*message)) {
        Reject(peer, msg::Fault::UnknownType);
        return;
    }
    Handle(peer, *message);
}

// Counts unreadable messages in a window that restarts with the first bad one after the old window
// has run out. With a limit of 3, the fourth bad message in one window drops the peer. The peer
// reference may be dead on return.
void RoomServer::Reject(Peer& peer, msg::Fault fault) {
    ++counters_.rejectedMessages;
    const double now = clock_.Now();
    if (now - peer.badWindowStart > config_.badMessageWindow) {
        peer.badWindowStart = now;
        peer.badMessages = 0;
    }
    if (++peer.badMessages > config_.badMessageLimit) {
        ++counters_.peersDropped;
        Line("connection " + std::to_string(peer.id) + " dropped: too many unreadable messages (last: " +
             msg::FaultName(fault) + ")");
        Drop(peer.id, msg::Code::BadMessages, "too many messages that could not be read");
    }
}

// Ends a connection from the server's side. The goodbye goes out while the link is still up, and
// LeaveRoom runs while the Peer still exists. Any Peer reference for this id is invalid
// afterwards, so callers must return or work from copied ids.
void RoomServer::Drop(PeerId id, msg::Code code, const std::string& message) {
    const auto it = peers_.find(id);
    if (it == peers_.end()) return;
    Send(id, msg::Goodbye{static_cast<std::int16_t>(code), message});
    LeaveRoom(it->second);
    peers_.erase(it);
    countsChanged_ = true;
    if (link_) link_->Disconnect(id);
}

// Refuses one operation and leaves the connection open, unlike Drop.
void RoomServer::Fail(Peer& peer, msg::Type operation, msg::Code code, std::string message) {
    Send(peer.id, msg::OperationFailed{operation, static_cast<std::int16_t>(code), std::move(message)});
}

// --- operations ----------------------------------------------------------------------------

void RoomServer::Handle(Peer& peer, msg::ClientMessage& message) {
    // Pings are answered before any greeting and always on the clock channel, even when the ping
    // came in as an operation.
    if (auto* ping = std::get_if<msg::Ping>(&message)) {
        std::vector<std::uint8_t> bytes;
        msg::Encode(msg::ServerMessage{msg::Pong{ping->clientTime, ServiceTime()}}, bytes);
        if (link_) link_->Send(peer.id, Channel::Clock, bytes);
        return;
    }
    if (auto* hello = std::get_if<msg::Hello>(&message)) {
        OnHello(peer, *hello);
        return;
    }
    // Hello sets the role and region that the operations below rely on, so nothing but a ping or a
    // hello gets past this point without one.
    if (!peer.greeted) {
        Fail(peer, msg::Type::Hello, msg::Code::NotAllowedHere, "say hello first");
        return;
    }
    std::visit(
        [&](auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, msg::GetRegions>) {
                Send(peer.id, msg::RegionList{Regions()});
            } else if constexpr (std::is_same_v<T, msg::SetNickname>) {
                OnSetNickname(peer, m);
            } else if constexpr (std::is_same_v<T, msg::JoinRandom>) {
                OnJoinRandom(peer);
            } else if constexpr (std::is_same_v<T, msg::CreateRoom>) {
                OnCreateRoom(peer, m);
            } else if constexpr (std::is_same_v<T, msg::EnterRoom>) {
                OnEnterRoom(peer, m);
            } else if constexpr (std::is_same_v<T, msg::LeaveRoom>) {
                // LeaveRoom returns silently when there is no room, so the refusal has to be
                // decided here.
                if (!peer.room) {
                    Fail(peer, msg::Type::LeaveRoom, msg::Code::NotAllowedHere, "not in a room");
                    return;
                }
                LeaveRoom(peer);
                Send(peer.id, msg::Left{});
            } else if constexpr (std::is_same_v<T, msg::SetRoomFlags>) {
                OnSetRoomFlags(peer, m);
            } else if constexpr (std::is_same_v<T, msg::CreateObject>) {
                OnCreateObject(peer, m);
            } else if constexpr (std::is_same_v<T, msg::DestroyObject>) {
                OnDestroyObject(peer, m);
            } else if constexpr (std::is_same_v<T, msg::GetRegionStats>) {
                if (peer.role != ServerType::MasterServer) {
                    Fail(peer, msg::Type::GetRegionStats, msg::Code::NotAllowedHere, "figures come from a master server");
                    return;
                }
                Send(peer.id, msg::RegionStats{Figures(peer.region)});
            }
        },
        message);
}

// A wrong version, application or region ends the connection instead of failing the operation, and
// the peer is gone once Drop returns. A name server hello needs no region, and its stored region
// is left empty.
void RoomServer::OnHello(Peer& peer, msg::Hello& m) {
    if (m.gameVersion != kGameVersion) {
        Drop(peer.id, msg::Code::WrongVersion, "this server plays game version " + std::string(kGameVersion));
        return;
    }
    if (!config_.appId.empty() && m.appId != config_.appId) {
        Drop(peer.id, msg::Code::UnknownApplication, "unknown application id");
        return;
    }
    if (m.role != ServerType::NameServer && !Serves(m.region)) {
        Drop(peer.id, msg::Code::RegionNotServed, "region \"" + m.region + "\" is not served here");
        return;
    }
    // A repeated hello may change role or region, so the peer first gives up any room it is in.
    LeaveRoom(peer);
    peer.greeted = true;
    peer.role = m.role;
    peer.region = m.role == ServerType::NameServer ? std::string() : m.region;
    // An id sent by the client wins, then one kept from an earlier hello, and only then is a
    // random one of 16 hex digits made.
    if (!m.userId.empty()) {
        peer.userId = m.userId;
    } else if (peer.userId.empty()) {
        peer.userId = Hex(random_(), 16);
    }
    // Marked before Figures is called, which makes it send a fresh heartbeat, so a new arrival on
    // a master server is already counted in its own welcome.
    countsChanged_ = true;
    msg::Welcome welcome{m.role, peer.userId, ServiceTime(), {}};
    if (m.role == ServerType::MasterServer) welcome.figures = Figures(peer.region);
    Send(peer.id, welcome);
}

// The name is kept on the peer for rooms entered later and copied to its present member entry,
// because the room lists its members from those entries.
void RoomServer::OnSetNickname(Peer& peer, msg::SetNickname& m) {
    peer.nickname = m.nickname;
    if (!peer.room) return;
    if (RoomMember* member = peer.room->ByPeer(peer.id)) {
        member->nickname = m.nickname;
        SendToRoom(*peer.room, msg::PlayerChanged{member->actor, m.nickname}, peer.id);
    }
}

// Only reserves a seat. The room may live in another process, so the client is sent that process's
// address with a token, which OnEnterRoom there redeems through Claim.
void RoomServer::OnJoinRandom(Peer& peer) {
    if (peer.role != ServerType::MasterServer) {
        Fail(peer, msg::Type::JoinRandom, msg::Code::NotAllowedHere, "rooms are found on a master server");
        return;
    }
    msg::Code failure = msg::Code::NoRoomFound;
    const auto seat = directory_.ReserveRandom(peer.region, peer.userId, failure);
    if (!seat) {
        Fail(peer, msg::Type::JoinRandom, failure, "no open room with a free place");
        return;
    }
    Send(peer.id, msg::JoinGame{seat->address, seat->room, seat->token, false});
}

// Makes the room and holds a seat for its creator, who becomes a member only by entering with the
// token. Until then the room is empty, and Tick removes it once emptyRoomLifetime has passed.
void RoomServer::OnCreateRoom(Peer& peer, msg::CreateRoom& m) {
    if (peer.role != ServerType::MasterServer) {
        Fail(peer, msg::Type::CreateRoom, msg::Code::NotAllowedHere, "rooms are made on a master server");
        return;
    }
    auto room = std::make_unique<Room>();
    room->name = m.options.name.empty() ? peer.region + "-" + tag_ + "-" + std::to_string(nextRoom_++) : m.options.name;
    room->region = peer.region;
    room->maxPlayers = m.options.maxPlayers;
    room->isOpen = m.options.isOpen;
    room->isVisible = m.options.isVisible;
    room->createdAt = clock_.Now();
    // Rooms made one after another write at well-spread moments (157/256 is near the golden
    // section), so the server never takes every room's round in the same millisecond.
    room->streamPhase = static_cast<std::uint8_t>((nextRoom_ * 157) % 256);
    // The local check comes first, so the directory is not asked to add a name this process
    // already holds.
    if (rooms_.count(room->name) ||
        !directory_.AddRoom({room->region, room->name, room->maxPlayers, room->isOpen, room->isVisible})) {
        Fail(peer, msg::Type::CreateRoom, msg::Code::NotAllowedHere, "a room of that name exists");
        return;
    }
    // The creator's place is held even when the room is made closed or invisible.
    directory_.SetFlags(room->name, true, room->isVisible);
    msg::Code failure = msg::Code::RoomGone;
    const auto seat = directory_.ReserveSeat(room->name, peer.userId, failure);
    // The requested flags are put back before the result is looked at, so they are restored
    // whether or not the seat was reserved.
    directory_.SetFlags(room->name, room->isOpen, room->isVisible);
    if (!seat) {
        // The room is not in rooms_ yet, so only its directory entry has to be undone; the object
        // itself goes with the local pointer.
        directory_.RemoveRoom(room->name);
        Fail(peer, msg::Type::CreateRoom, failure, "the room could not be made");
        return;
    }
    Line("room " + room->name + " created in " + room->region + " (" +
         (room->maxPlayers ? std::to_string(room->maxPlayers) : std::string("any number of")) + " players)");
    // The name is copied because room is null after the move, and the reply still needs it.
    const std::string name = room->name;
    rooms_[name] = std::move(room);
    countsChanged_ = true;
    Send(peer.id, msg::JoinGame{config_.publicAddress, name, seat->token, true});
}

void RoomServer::OnEnterRoom(Peer& peer, msg::EnterRoom& m) {
    if (peer.role != ServerType::GameServer) {
        Fail(peer, msg::Type::EnterRoom, msg::Code::NotAllowedHere, "rooms are entered on a game server");
        return;
    }
    if (peer.room) {
        Fail(peer, msg::Type::EnterRoom, msg::Code::AlreadyInRoom, "already in a room");
        return;
    }
    const auto it = rooms_.find(m.room);
    if (it == rooms_.end()) {
        Fail(peer, msg::Type::EnterRoom, msg::Code::RoomGone, "no such room here");
        return;
    }
    Room& room = *it->second;
    // Claiming uses up the reservation and yields the user it was made for. From here on the
    // directory counts this seat as taken, so every refusal below must give it back with
    // MemberLeft.
    const auto userId = directory_.Claim(room.name, m.token);
    if (!userId) {
        Fail(peer, msg::Type::EnterRoom, msg::Code::RoomFull, "no place is held for you in this room");
        return;
    }
    // nextActor is still 1 only if nobody has ever entered. That lets the first arrival into a
    // room that was created closed.
    const bool creator = room.members.empty() && room.nextActor == 1;
    const bool taken = std::any_of(room.members.begin(), room.members.end(),
                                   [&](const RoomMember& member) { return member.userId == *userId; });
    if ((!room.isOpen && !creator) || room.Full() || taken) {
        directory_.MemberLeft(room.name);
        Fail(peer, msg::Type::EnterRoom, taken ? msg::Code::AlreadyInRoom : room.Full() ? msg::Code::RoomFull : msg::Code::RoomClosed,
             "the room takes no more players");
        return;
    }
    // The id the seat was reserved under replaces the one from this connection's hello, so the
    // player keeps one identity from master to game server.
    peer.userId = *userId;
    if (!m.nickname.empty()) peer.nickname = m.nickname;
    RoomMember member;
    member.peer = peer.id;
    // Numbers only go up and are not reused after a departure. Appending therefore keeps members
    // in ascending order, which MasterActor relies on when it takes the front one.
    member.actor = room.nextActor++;
    member.userId = peer.userId;
    member.nickname = peer.nickname;
    room.members.push_back(member);
    // The room is held by a unique_ptr, so this address stays valid when rooms_ grows.
    peer.room = &room;
    countsChanged_ = true;

    // The list is built after the newcomer was added, so it includes the newcomer too. The others
    // are told separately, with the newcomer left out.
    msg::Joined joined{member.actor, room.name, room.maxPlayers, room.isOpen, room.isVisible, room.streamPhase, {}, {}};
    for (const auto& p : room.members) joined.players.push_back({p.actor, p.userId, p.nickname});
    for (const auto& [id, o] : room.objects) joined.objects.push_back(o);
    // The map has no defined order, so objects are sorted to list them by ascending id.
    std::sort(joined.objects.begin(), joined.objects.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    Send(peer.id, joined);
    SendToRoom(room, msg::PlayerEntered{{member.actor, member.userId, member.nickname}}, peer.id);
}

void RoomServer::OnSetRoomFlags(Peer& peer, const msg::SetRoomFlags& m) {
    Room* room = peer.room;
    const RoomMember* member = room ? room->ByPeer(peer.id) : nullptr;
    if (!member) {
        Fail(peer, msg::Type::SetRoomFlags, msg::Code::NotAllowedHere, "not in a room");
        return;
    }
    if (member->actor != room->MasterActor()) {
        Fail(peer, msg::Type::SetRoomFlags, msg::Code::NotMasterClient, "only the master client may change the room");
        return;
    }
    // A request that changes nothing gets no reply and no broadcast.
    if (room->isOpen == m.isOpen && room->isVisible == m.isVisible) return;
    if (room->isOpen && !m.isOpen) Line("room " + room->name + " closed");
    room->isOpen = m.isOpen;
    room->isVisible = m.isVisible;
    directory_.SetFlags(room->name, m.isOpen, m.isVisible);
    // The sender is not excepted here, so the master client learns of the change through the same
    // message as everyone else.
    SendToRoom(*room, msg::RoomChanged{m.isOpen, m.isVisible});
}

void RoomServer::OnCreateObject(Peer& peer, msg::CreateObject& m) {
    Room* room = peer.room;
    RoomMember* member = room ? room->ByPeer(peer.id) : nullptr;
    if (!member) {
        Fail(peer, msg::Type::CreateObject, msg::Code::NotAllowedHere, "not in a room");
        return;
    }
    // Ids carry their owner's actor number, so every member can make them without asking.
    if (m.id / kSlotsPerActor != member->actor || m.id % kSlotsPerActor == 0 || room->objects.count(m.id) ||
        m.templateName.empty() || member->objects >= config_.maxObjectsPerPlayer) {
        Fail(peer, msg::Type::CreateObject, msg::Code::NotAllowedHere, "that object cannot be made");
        return;
    }
    RoomObject object{m.id, member->actor, std::move(m.templateName), m.pose};
    // This count enforces the quota and also tells OnStreamWrites which members a round should
    // wait for.
    ++member->objects;
    // The broadcast comes before the emplace, which moves the template name out of this object.
    SendToRoom(*room, msg::ObjectCreated{object}, peer.id);
    room->objects.emplace(object.id, std::move(object));
}

void RoomServer::OnDestroyObject(Peer& peer, const msg::DestroyObject& m) {
    Room* room = peer.room;
    RoomMember* member = room ? room->ByPeer(peer.id) : nullptr;
    // Without a room the iterator is only a placeholder. The member test below fails first, so it
    // is never compared or followed.
    const auto it = room ? room->objects.find(m.id) : decltype(room->objects.end()){};
    if (!member || it == room->objects.end() || it->second.owner != member->actor) {
        Fail(peer, msg::Type::DestroyObject, msg::Code::NotAllowedHere, "not an object of yours");
        return;
    }
    room->objects.erase(it);
    --member->objects;
    SendToRoom(*room, msg::ObjectRemoved{m.id}, peer.id);
}

// --- leaving --------------------------------------------------------------------------------

void RoomServer::LeaveRoom(Peer& peer) {
    Room* room = peer.room;
    if (!room) return;
    peer.room = nullptr;
    countsChanged_ = true;
    const auto at = std::find_if(room->members.begin(), room->members.end(),
                                 [&](const RoomMember& m) { return m.peer == peer.id; });
    if (at == room->members.end()) return;
    const std::uint32_t actor = at->actor;
    room->members.erase(at);
    directory_.MemberLeft(room->name);
    if (room->members.empty()) {
        // The room no longer exists after this call, so nothing below may run.
        RemoveRoom(*room, "emptied");
        return;
    }
    // Ids are gathered first because erasing inside the loop would invalidate its iterator.
    // Sorting gives the removals a fixed order, and they reach the others before the notice that
    // their owner left.
    std::vector<std::uint32_t> gone;
    for (const auto& [id, o] : room->objects) {
        if (o.owner == actor) gone.push_back(id);
    }
    std::sort(gone.begin(), gone.end());
    for (const std::uint32_t id : gone) {
        room->objects.erase(id);
        SendToRoom(*room, msg::ObjectRemoved{id});
    }
    SendToRoom(*room, msg::PlayerLeft{actor});
}

// Clears each pointer to the room in relaying_ and peers_ before the erase frees it. Callers must
// not use the reference afterwards, nor call this while iterating over rooms_.
void RoomServer::RemoveRoom(Room& room, const char* why) {
    Line("room " + room.name + " " + why);
    directory_.RemoveRoom(room.name);
    std::erase(relaying_, &room);
    for (auto& [id, peer] : peers_) {
        if (peer.room == &room) peer.room = nullptr;
    }
    countsChanged_ = true;
    rooms_.erase(room.name);
}

// --- state streams --------------------------------------------------------------------------

void RoomServer::OnStreamWrites(Peer& peer, std::span<const std::uint8_t> bytes) {
    msg::Fault fault;
    if (!msg::DecodeStreamWrites(bytes, records_, fault)) {
        Reject(peer, fault);
        return;
    }
    Room* room = peer.room;
    RoomMember* sender = room ? room->ByPeer(peer.id) : nullptr;
    if (!sender) {
        // Readable writes from a peer outside a room are only counted and do not go towards the
        // bad message limit.
        counters_.strayWrites += records_.size();
        return;
    }
    bool relayed = false;
    for (const auto& record : records_) {
        const auto object = room->objects.find(record.objectId);
        // Only an object's owner may write to it. A record that fails this is skipped, and the
        // rest of the packet is still relayed.
        if (object == room->objects.end() || object->second.owner != sender->actor) {
            ++counters_.foreignWrites;
            continue;
        }
        for (auto& member : room->members) {
            if (member.peer == peer.id) continue;
            auto& batch = member.batch;
            // A batch that would pass the byte limit with this record, or already holds the most
            // records allowed, is sent at once and a new one begun. The size test uses the
            // record's upper bound, so it may send a little early but not overfill.
            if (!batch.empty() && (batch.size() + msg::MaxRecordBytes(record.values.size()) > kMaxStreamBatchBytes ||
                                   msg::StreamBatchCount(batch, msg::kStreamRelayHeader) == msg::kMaxRecordsPerBatch)) {
                if (link_) link_->Send(member.peer, Channel::Streams, batch);
                ++counters_.batchesSent;
                batch.clear();
            }
            if (batch.empty()) msg::BeginStreamRelay(batch, record.timeMs);
            msg::AppendStreamRelay(batch, record.objectId, record.timeMs, record.values);
            ++counters_.relayedWrites;
        }
        relayed = true;
    }
    if (!relayed) return;
    sender->wroteThisRound = true;
    // A negative pendingSince means no round is open. Testing it puts the room into relaying_ once
    // per round, however many writes follow.
    if (room->pendingSince < 0) {
        room->pendingSince = clock_.Now();
        relaying_.push_back(room);
    }
    // Everyone who streams has written: no reason to wait for the window.
    const bool waiting = std::any_of(room->members.begin(), room->members.end(),
                                     [](const RoomMember& m) { return m.objects > 0 && !m.wroteThisRound; });
    if (!waiting) {
        FlushRoom(*room);
        std::erase(relaying_, room);
    }
}

// Sends what each member has waiting and closes the round. It leaves relaying_ alone, so the
// caller must take the room out, or Tick would flush it again.
void RoomServer::FlushRoom(Room& room) {
    for (auto& member : room.members) {
        member.wroteThisRound = false;
        if (member.batch.empty()) continue;
        if (link_) link_->Send(member.peer, Channel::Streams, member.batch);
        ++counters_.batchesSent;
        member.batch.clear();
    }
    room.pendingSince = -1;
}

// --- time -----------------------------------------------------------------------------------

void RoomServer::Tick() {
    const double now = clock_.Now();
    for (std::size_t i = 0; i < relaying_.size();) {
        Room* room = relaying_[i];
        if (now - room->pendingSince >= config_.gatherWindow) {
            FlushRoom(*room);
            // The last entry fills the gap, and i stays put so that the moved room is checked too.
            relaying_[i] = relaying_.back();
            relaying_.pop_back();
        } else {
            ++i;
        }
    }
    if (now >= nextSweep_) {
        // Silence and empty rooms are looked for at most four times a second, so a peer may
        // outlast its timeout by up to a sweep interval or the wait for the next Tick.
        nextSweep_ = now + 0.25;
        // Both lists are collected before acting, because Drop erases from peers_ and RemoveRoom
        // from rooms_.
        std::vector<PeerId> silent;
        for (const auto& [id, peer] : peers_) {
            if (now - peer.lastHeard > config_.peerTimeout) silent.push_back(id);
        }
        for (const PeerId id : silent) {
            ++counters_.timeouts;
            Line("connection " + std::to_string(id) + " timed out after " + std::to_string(config_.peerTimeout) + " s of silence");
            Drop(id, msg::Code::TimedOut, "timed out");
        }
        std::vector<Room*> stale;
        for (const auto& [name, room] : rooms_) {
            // LeaveRoom removes a room as its last member goes, so an empty one found here is
            // still waiting for its first.
            if (room->members.empty() && now - room->createdAt > config_.emptyRoomLifetime) stale.push_back(room.get());
        }
        for (Room* room : stale) RemoveRoom(*room, "emptied before anyone arrived");
    }
    if (now >= nextHeartbeat_) Heartbeat();
}

// Seconds until Tick next has work, or 0 when something is overdue. At 10.0, with the sweep due at
// 10.2, the heartbeat at 10.8 and a round open since 9.99 under a window of 0.03, the answer is
// 0.02.
double RoomServer::NextTickIn() const {
    const double now = clock_.Now();
    double next = std::min(nextHeartbeat_, nextSweep_);
    for (const Room* room : relaying_) next = std::min(next, room->pendingSince + config_.gatherWindow);
    return std::max(0.0, next - now);
}

// Also called early by Figures, in which case the next regular heartbeat is put off by a full
// interval.
void RoomServer::Heartbeat() {
    nextHeartbeat_ = clock_.Now() + config_.heartbeatInterval;
    directory_.Heartbeat(Counts());
    countsChanged_ = false;
}

// Every configured region gets an entry, even with all counts at zero. Players in rooms are
// counted from the rooms themselves, and of the peers only greeted ones on a master server are
// added.
std::vector<RegionCounts> RoomServer::Counts() const {
    std::vector<RegionCounts> counts;
    for (const auto& region : config_.regions) counts.push_back({region, 0, 0, 0});
    auto of = [&](const std::string& region) -> RegionCounts* {
        for (auto& c : counts) {
            if (c.region == region) return &c;
        }
        return nullptr;
    };
    for (const auto& [name, room] : rooms_) {
        if (auto* c = of(room->region)) {
            ++c->rooms;
            c->playersInRooms += static_cast<std::int32_t>(room->members.size());
        }
    }
    for (const auto& [id, peer] : peers_) {
        if (peer.role != ServerType::MasterServer || !peer.greeted) continue;
        if (auto* c = of(peer.region)) ++c->playersOnMaster;
    }
    return counts;
}

std::vector<msg::RegionEntry> RoomServer::Regions() {
    // This process answers for its own regions; the directory says where the others are.
    std::vector<msg::RegionEntry> out;
    for (const auto& region : config_.regions) out.push_back({region, config_.publicAddress});
    for (auto& e : directory_.Regions()) {
        // Directory entries for regions served here are skipped, so clients get this process's
        // address for them and no region is listed twice on their account.
        if (!Serves(e.region)) out.push_back(std::move(e));
    }
    return out;
}

RegionFigures RoomServer::Figures(const std::string& region) {
    // Local changes are pushed first so that the directory's figures include them. With nothing
    // changed, the extra heartbeat is saved.
    if (countsChanged_) Heartbeat();
    return directory_.Figures(region);
}

// --- sending --------------------------------------------------------------------------------

void RoomServer::Send(PeerId peer, const msg::ServerMessage& message) {
    if (!link_) return;
    out_.clear();
    msg::Encode(message, out_);
    link_->Send(peer, Channel::Operations, out_);
}

// Encodes once and sends the same bytes to each member but the excepted one.
void RoomServer::SendToRoom(Room& room, const msg::ServerMessage& message, PeerId except) {
    if (!link_) return;
    out_.clear();
    msg::Encode(message, out_);
    for (const auto& member : room.members) {
        if (member.peer != except) link_->Send(member.peer, Channel::Operations, out_);
    }
}

}  // namespace qd

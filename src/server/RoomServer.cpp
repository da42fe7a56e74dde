/*
 * Serves the connections, seats and rooms of one server process. Messages come in through
 * OnPeerReceived, which sends stream writes to their own path and the rest to Handle, and Handle
 * answers little but pings until a peer has said hello. A hello gives the peer a role; on a master
 * server it asks for a seat and gets a token, and a connection with the game server role hands
 * that token in to become a member. Seats are agreed with the directory, whose callbacks look
 * peers and rooms up afresh because either may have gone meanwhile. Peers, rooms, held seats and
 * per-source records refer to one another, so leaving, dropping and expiry each have to undo their
 * share of the counts. Tick must run regularly: it collects directory answers, relays gathered
 * writes, sweeps out what has timed out and sends the heartbeat.
 */
#include "server/RoomServer.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/SecureRandom.h"
#include "platform/net/ProtocolLimits.h"
#include "platform/net/Regions.h"
#include "platform/net/Utf8.h"

namespace qd {
namespace {

// An object id is its owner's actor number times 256 plus a slot from 1 to 255. Actor 3 thus owns
// ids 769 to 1023; 768 divides to actor 3 as well but has slot 0, which OnCreateObject refuses.
constexpr std::uint32_t kSlotsPerActor = 256;
// Server-made room names carry 128 random bits: nobody can guess the next one and take it first.
constexpr std::size_t kRoomNameRandomBytes = 16;
// A seat held here is taken without asking the directory only while this much of its time is left,
// so that the directory, whose clock runs a little apart, cannot have let it go already.
constexpr double kLocalClaimMargin = 1.0;

// A battle's length in the log, to the tenth of a second.
std::string Seconds(double seconds) {
    // A negative length is printed as 0.0 s.
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", std::max(0.0, seconds));
    return text;
}

}  // namespace

// The limiter is built from config_, since the parameter has been moved from by then; config_ must
// therefore be declared before logLimiter_ in the class. An empty region list stands for all of
// kRegionCodes. counts_ gets one entry for each region served, and CountsOf finds no other.
RoomServer::RoomServer(ServerConfig config, Directory& directory, const Clock& clock, Log* log)
    : config_(std::move(config)),
      directory_(directory),
      clock_(clock),
      log_(log),
      started_(clock.Now()),
      logLimiter_(config_.logLinesPerSource, config_.logWindow, config_.logLinesPerSecond) {
    if (config_.regions.empty()) config_.regions.assign(kRegionCodes.begin(), kRegionCodes.end());
    for (const auto& region : config_.regions) counts_.push_back({region, 0, 0, 0});
}

// Destruction neither says goodbye to peers nor unregisters; Stop does both. Once alive_ is gone,
// a directory callback that still holds its weak pointer finds it expired and returns without
// touching the server.
RoomServer::~RoomServer() = default;

// The first heartbeat goes out at once, whether or not registering succeeded, and it also sets the
// time of the next one. The result is only that of the registration.
bool RoomServer::Start() {
    const bool ok = directory_.Register(config_.publicAddress, config_.regions);
    Heartbeat();
    return ok;
}

void RoomServer::Stop() {
    // The ids are copied out first because Drop erases from peers_, which would invalidate a loop
    // over it. Sorting makes the order of goodbyes the same whatever order the container gives.
    std::vector<PeerId> ids;
    for (const auto& [id, peer] : peers_) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    if (log_) {
        log_->Debug("dropping " + std::to_string(ids.size()) + (ids.size() == 1 ? " client" : " clients") + " in " +
                    std::to_string(rooms_.size()) + (rooms_.size() == 1 ? " room" : " rooms"));
    }
    // Everyone hears of the shutdown before hearing of anyone else leaving: the last member of a
    // room would otherwise see the others go and win a battle that is over for all.
    const std::string why = "the server is shutting down";
    for (const PeerId id : ids) Send(id, msg::Goodbye{static_cast<std::int16_t>(msg::Code::ServerShutdown), why});
    for (const PeerId id : ids) {
        if (const Peer* peer = FindPeer(id))
            Note(peer->source,
                 "connection " + std::to_string(id) + " from " + peer->address + " dropped: shutting down");
        Drop(id, msg::Code::ServerShutdown, why);
    }
    FlushLog();
    // This comes after the drops, so that the directory hears of members leaving and rooms being
    // removed while the process is still registered.
    directory_.Unregister();
}

void RoomServer::FlushLog() {
    if (!log_) return;
    std::vector<std::string> summaries;
    logLimiter_.Flush(summaries);
    for (const auto& summary : summaries) log_->Debug(EscapeForLog(summary));
}

std::string RoomServer::MemberName(const RoomMember& member) {
    return "player " + std::to_string(member.actor) + " \"" + member.nickname + "\" (connection " +
           std::to_string(member.peer) + ")";
}

std::string RoomServer::Occupancy(const Room& room) {
    return std::to_string(room.members.size()) + " of " + std::to_string(room.maxPlayers) + " players";
}

bool RoomServer::Serves(const std::string& region) const {
    return std::find(config_.regions.begin(), config_.regions.end(), region) != config_.regions.end();
}

RoomServer::Peer* RoomServer::FindPeer(PeerId id) {
    const auto it = peers_.find(id);
    return it == peers_.end() ? nullptr : &it->second;
}

// Strips the port, so that all connections from one host share one record of limits. "host:7000"
// gives "host" and "[a::b]:7000" gives "[a::b]", while a bare "a::b" has several colons and no
// bracket and is returned whole.
std::string RoomServer::SourceOf(const std::string& address) {
    const auto colon = address.rfind(':');
    if (colon == std::string::npos || address.find(':') != colon) {
        // An IPv6 address is written [host]:port; anything else without one port is its own.
        if (!address.empty() && address.front() == '[') {
            const auto close = address.find(']');
            if (close != std::string::npos) return address.substr(0, close + 1);
        }
        return address;
    }
    return address.substr(0, colon);
}

// Logs a line on behalf of a source, if the limiter lets that source have another one. Summaries
// the limiter hands back are written even when the line itself is held back, and before it.
void RoomServer::Note(const std::string& source, const std::string& line) {
    if (!log_) return;
    std::vector<std::string> summaries;
    const bool allowed = logLimiter_.Allow(source, clock_.Now(), summaries);
    for (const auto& summary : summaries) log_->Debug(EscapeForLog(summary));
    // Room names, nicknames and addresses come from peers: nothing they send may start a line
    // of its own or move a terminal's cursor.
    if (allowed) log_->Debug(EscapeForLog(line));
}

// --- transport events ----------------------------------------------------------------------

void RoomServer::OnPeerConnected(PeerId id, const std::string& address) {
    // The allowance for unreadable messages starts full, so a new connection can make
    // badMessageLimit mistakes at once before Reject drops it.
    Peer& peer = peers_[id];
    peer.id = id;
    peer.address = address;
    peer.source = SourceOf(address);
    peer.lastHeard = clock_.Now();
    peer.badAllowance = config_.badMessageLimit;
    peer.badCheckedAt = peer.lastHeard;
    ++SourceFor(peer.source).peers;
    ++counters_.connections;
    Note(peer.source, "connection " + std::to_string(id) + " from " + address);
}

// Cleans up after a connection the transport has already lost, so no goodbye is sent. For a peer
// that Drop has erased already this does nothing, which keeps the counts from being taken down
// twice.
void RoomServer::OnPeerDisconnected(PeerId id, bool timedOut) {
    const auto it = peers_.find(id);
    if (it == peers_.end()) return;
    if (timedOut) ++counters_.timeouts;
    LeaveRoom(it->second, timedOut ? "timed out" : "disconnected");
    // Copied because the peer, and the string in it, is erased before the source's count is taken
    // down.
    const std::string source = it->second.source;
    Note(source, "connection " + std::to_string(id) + (timedOut ? " timed out" : " disconnected"));
    // A seat it holds stays held until it expires: the player may be on its way to another
    // process's game server, on another connection.
    if (it->second.heldToken) held_[*it->second.heldToken].peer = 0;
    // Must come before the erase and while role and region are unchanged, since they decide which
    // region's count goes down.
    CountOnMaster(it->second, -1);
    peers_.erase(it);
    --SourceFor(source).peers;
    TidySource(source);
}

void RoomServer::OnPeerReceived(PeerId id, Channel channel, std::span<const std::uint8_t> bytes) {
    Peer* peer = FindPeer(id);
    if (!peer) return;
    // Set before anything is decoded, so even an unreadable message counts as a sign of life for
    // the timeout in Tick.
    peer->lastHeard = clock_.Now();
    if (channel == Channel::Streams) {
        OnStreamWrites(*peer, bytes);
        return;
    }
    msg::Fault fault;
    auto message = msg::DecodeClientMessage(bytes, fault);
    if (!message) {
        Reject(*peer, fault);
        return;
    }
    // Pings may come on either channel; anything else only as an operation.
    if (channel == Channel::Clock && !std::holds_alternative<msg::Ping>(*message)) {
        Reject(*peer, msg::Fault::UnknownType);
        return;
    }
    // Handling a message can drop the peer and erase it from peers_, so the reference must not be
    // used after this call.
    Handle(*peer, *message);
}

// Charges the peer for a message that could not be accepted and drops it when its allowance is
// used up. A caller must not touch the peer afterwards, because Drop erases it.
void RoomServer::Reject(Peer& peer, msg::Fault fault) {
    ++counters_.rejectedMessages;
    // A bucket that refills steadily: a burst past the limit is caught wherever it falls,
    // rather than only within one fixed window.
    const double now = clock_.Now();
    // With a limit of 10 and a window of 5 seconds, two mistakes are forgiven each second. A
    // window of zero or less means nothing is ever given back.
    const double refill = config_.badMessageWindow > 0 ? config_.badMessageLimit / config_.badMessageWindow : 0;
    peer.badAllowance =
        std::min<double>(config_.badMessageLimit, peer.badAllowance + (now - peer.badCheckedAt) * refill);
    peer.badCheckedAt = now;
    if (peer.badAllowance >= 1) {
        peer.badAllowance -= 1;
        return;
    }
    ++counters_.peersDropped;
    Note(peer.source, "connection " + std::to_string(peer.id) +
                          " dropped: too many unreadable messages (last: " + msg::FaultName(fault) + ")");
    Drop(peer.id, msg::Code::BadMessages, "too many messages that could not be read");
}

// Ends a connection from this side. The goodbye goes out first, while the link is still up, and
// Disconnect comes last; if the transport then reports the disconnection, OnPeerDisconnected finds
// no such peer and leaves the counts alone.
void RoomServer::Drop(PeerId id, msg::Code code, const std::string& message) {
    const auto it = peers_.find(id);
    if (it == peers_.end()) return;
    Send(id, msg::Goodbye{static_cast<std::int16_t>(code), message});
    LeaveRoom(it->second, code == msg::Code::TimedOut         ? "timed out"
                          : code == msg::Code::ServerShutdown ? "server shutting down"
                                                              : "dropped");
    // Only the link to the connection is cut; the seat stays until it is claimed or expires. The
    // entry exists because Hold sets heldToken together with it and ForgetHeld clears both.
    if (it->second.heldToken) held_[*it->second.heldToken].peer = 0;
    CountOnMaster(it->second, -1);
    // Copied, as the peer that owns the string is about to be erased.
    const std::string source = it->second.source;
    peers_.erase(it);
    --SourceFor(source).peers;
    TidySource(source);
    if (link_) link_->Disconnect(id);
}

void RoomServer::DropPeer(PeerId id, const std::string& why) {
    if (const Peer* peer = FindPeer(id)) Note(peer->source, "connection " + std::to_string(id) + " dropped: " + why);
    Drop(id, msg::Code::BadMessages, why);
}

// Tells the peer which operation failed and why. It changes no state, so callers clear busy and
// give back seats themselves.
void RoomServer::Fail(Peer& peer, msg::Type operation, msg::Code code, std::string message) {
    Send(peer.id, msg::OperationFailed{operation, static_cast<std::int16_t>(code), std::move(message)});
}

std::string RoomServer::FailureText(msg::Code code) {
    switch (code) {
        case msg::Code::NoRoomFound:
            return "no open room with a free place";
        case msg::Code::RoomFull:
            return "the room is full";
        case msg::Code::RoomClosed:
            return "the room is closed";
        case msg::Code::RoomGone:
            return "the room is gone";
        case msg::Code::NameTaken:
            return "a room of that name exists";
        case msg::Code::DirectoryUnavailable:
            return "the room service is unavailable for the moment; try again soon";
        default:
            return "the room could not be made";
    }
}

// --- sources and held seats ------------------------------------------------------------------

void RoomServer::TidySource(const std::string& source) {
    // Erases the record of a source that has no connections, held seats or rooms left. Callers
    // pass a copy of the name, not one kept in the record, and must not use a reference to the
    // record afterwards.
    const auto it = sources_.find(source);
    if (it == sources_.end()) return;
    Source& s = it->second;
    // A source that is still being held to account is remembered until it is forgiven.
    const bool forgiven = config_.unusedSeatsPerSource <= 0 || UnusedAllowance(s) >= config_.unusedSeatsPerSource;
    if (s.peers <= 0 && s.heldSeats <= 0 && s.rooms <= 0 && forgiven) sources_.erase(it);
}

// Brings the allowance up to date and returns it. A negative value means it was never counted and
// starts it full. unusedSeatRefill is the seconds needed to earn one seat back: at 30, an
// allowance of 2 is 3.5 after 45 seconds, if the limit is that high. Each call credits only the
// time since the last, so calling it often gives nothing extra.
double RoomServer::UnusedAllowance(Source& source) {
    const double now = clock_.Now();
    const double most = config_.unusedSeatsPerSource;
    if (source.unusedAllowance < 0) {
        source.unusedAllowance = most;
    } else if (config_.unusedSeatRefill > 0) {
        source.unusedAllowance =
            std::min(most, source.unusedAllowance + (now - source.unusedCheckedAt) / config_.unusedSeatRefill);
    }
    source.unusedCheckedAt = now;
    return source.unusedAllowance;
}

// Takes one from the source's allowance, but not below zero, so the wait until it may ask again
// does not grow without end. A limit of zero or less turns the whole account off.
void RoomServer::SeatLeftUnused(const std::string& source) {
    if (config_.unusedSeatsPerSource <= 0) return;
    Source& s = SourceFor(source);
    s.unusedAllowance = std::max(0.0, UnusedAllowance(s) - 1);
}

// Decides whether a peer may ask for a seat, and sends the refusal itself, so callers just return
// on false. The seat given back is charged before the allowance is read. With a limit of 3 and no
// refill, a peer that keeps abandoning seats is at 3, 2 and 1 for its first three requests and is
// refused at the fourth, with 0.
bool RoomServer::MayRequest(Peer& peer, msg::Type operation) {
    if (peer.busy) {
        ++counters_.refusedRequests;
        Fail(peer, operation, msg::Code::TooManyRequests, "a request of yours is under way");
        return false;
    }
    // A new request gives back the seat the last one held: one connection holds one seat.
    GiveBack(peer);
    Source& source = SourceFor(peer.source);
    if (config_.unusedSeatsPerSource > 0 && UnusedAllowance(source) < 1) {
        ++counters_.refusedRequests;
        Note(peer.source, "connection " + std::to_string(peer.id) + " refused a seat: " + peer.source +
                              " left too many places unused");
        Fail(peer, operation, msg::Code::TooManyRequests,
             "too many places asked for from your address went unused; try again later");
        return false;
    }
    // This counts the seats of all connections from the source; the one this peer held has been
    // given back by now and is no longer among them.
    if (config_.maxHeldSeatsPerSource > 0 && source.heldSeats >= config_.maxHeldSeatsPerSource) {
        ++counters_.refusedRequests;
        Note(peer.source, "connection " + std::to_string(peer.id) +
                              " refused a seat: " + std::to_string(source.heldSeats) + " are held from " + peer.source);
        Fail(peer, operation, msg::Code::TooManyRequests, "too many places are held from your address; try again soon");
        return false;
    }
    return true;
}

// Records a seat the directory has granted, under the hex of its token. The caller must have gone
// through MayRequest, which gave back any earlier seat, since heldToken is simply overwritten
// here.
void RoomServer::Hold(Peer& peer, const Reservation& seat) {
    const std::string hex = seat.token.Hex();
    const double expires = clock_.Now() + config_.reservationSeconds;
    held_[hex] = HeldSeat{seat.room, seat.token, peer.source, peer.userId, expires, peer.id};
    // Every seat gets the same lifetime, so with a clock that does not run backwards the queue
    // stays in order of expiry and ExpireHeld need only look at its front. An entry stays queued
    // when its seat is taken early and is then skipped harmlessly.
    heldExpiries_.emplace_back(expires, hex);
    ++SourceFor(peer.source).heldSeats;
    peer.heldToken = hex;
}

// Returns an unused seat to the directory before it expires. It does nothing if the peer holds
// none or the seat has already been forgotten.
void RoomServer::GiveBack(Peer& peer) {
    if (!peer.heldToken) return;
    const std::string hex = *peer.heldToken;
    peer.heldToken.reset();
    const auto it = held_.find(hex);
    if (it == held_.end()) return;
    // The room's name is copied because ForgetHeld erases the entry, and it is needed again below.
    const std::string room = it->second.room;
    directory_.Release(room, it->second.token);
    // The charge is made before ForgetHeld, which may tidy the source away; a source with an
    // allowance to earn back is kept.
    SeatLeftUnused(it->second.source);
    ForgetHeld(hex);
    // A room made for this seat that nobody reached goes with it.
    const auto r = rooms_.find(room);
    // nextActor is still 1 only if nobody has ever entered. A room that is empty for any other
    // reason was removed by LeaveRoom.
    if (r != rooms_.end() && r->second->members.empty() && r->second->nextActor == 1)
        RemoveRoom(*r->second, "given up by its maker");
}

// Drops this process's record of a seat, without telling the directory or charging the source;
// callers do either where it is due. An unknown token is ignored, which EnterClaimed and
// ExpireHeld rely on for seats held elsewhere or already taken.
void RoomServer::ForgetHeld(const std::string& tokenHex) {
    const auto it = held_.find(tokenHex);
    if (it == held_.end()) return;
    const std::string source = it->second.source;
    // The connection that asked for the seat is usually not the one that takes it. Clearing its
    // heldToken keeps its next request from releasing a seat that is in use. The comparison
    // protects a newer seat the same peer may hold, and a peer of 0 marks a holder that has gone.
    if (Peer* peer = FindPeer(it->second.peer); peer && peer->heldToken == tokenHex) peer->heldToken.reset();
    held_.erase(it);
    --SourceFor(source).heldSeats;
    TidySource(source);
}

void RoomServer::ExpireHeld() {
    // Forgets the seats whose time is up, oldest first. The directory is not told, as its own
    // reservations lapse by themselves.
    const double now = clock_.Now();
    while (!heldExpiries_.empty() && heldExpiries_.front().first <= now) {
        // Moved out before the pop, which destroys the queue's entry.
        const std::string hex = std::move(heldExpiries_.front().second);
        heldExpiries_.pop_front();
        // A seat in one of this process's rooms is known to be untaken; one held elsewhere may
        // have been taken there.
        if (const auto it = held_.find(hex); it != held_.end() && rooms_.count(it->second.room))
            SeatLeftUnused(it->second.source);
        // Comes after the charge, so that a source with nothing else left is still remembered for
        // it.
        ForgetHeld(hex);
    }
}

std::string RoomServer::RoomAddress() {
    if (config_.roomAddresses.empty()) return config_.publicAddress;
    // The least busy of the process's ports, by the places of the rooms on each.
    std::vector<std::size_t> load(config_.roomAddresses.size(), 0);
    // Rooms count by their size, not by who is in them now, since they may yet fill. With rooms of
    // 8 on the first address and of 4 and 2 on the second, the loads are 8 and 6 and the second is
    // chosen; on a tie the first in the list wins.
    for (const auto& [name, room] : rooms_) {
        for (std::size_t i = 0; i < config_.roomAddresses.size(); ++i) {
            if (config_.roomAddresses[i] == room->address) load[i] += room->maxPlayers;
        }
    }
    const auto least = std::min_element(load.begin(), load.end()) - load.begin();
    return config_.roomAddresses[static_cast<std::size_t>(least)];
}

// --- operations ----------------------------------------------------------------------------

void RoomServer::Handle(Peer& peer, msg::ClientMessage& message) {
    // Anyone may ask the time and say hello; everything else waits for the greeting.
    const bool open = std::holds_alternative<msg::Ping>(message) || std::holds_alternative<msg::Hello>(message);
    if (!peer.greeted && !open) {
        Fail(peer, msg::Type::Hello, msg::Code::NotAllowedHere, "say hello first");
        return;
    }
    msg::Dispatch(
        message,
        [&](msg::Ping& m) {
            // Encoded here rather than through Send, because the answer must go out on the clock
            // channel and Send uses the operations channel. The client's own time is returned with
            // the server's.
            std::vector<std::uint8_t> bytes;
            msg::Encode(msg::ServerMessage{msg::Pong{m.clientTime, ServiceTime()}}, bytes);
            if (link_) link_->Send(peer.id, Channel::Clock, bytes);
        },
        [&](msg::Hello& m) { OnHello(peer, m); }, [&](msg::GetRegions&) { Send(peer.id, msg::RegionList{Regions()}); },
        [&](msg::SetNickname& m) { OnSetNickname(peer, m); }, [&](msg::JoinRandom& m) { OnJoinRandom(peer, m); },
        [&](msg::CreateRoom& m) { OnCreateRoom(peer, m); }, [&](msg::EnterRoom& m) { OnEnterRoom(peer, m); },
        [&](msg::LeaveRoom&) {
            if (!peer.room) {
                Fail(peer, msg::Type::LeaveRoom, msg::Code::NotAllowedHere, "not in a room");
                return;
            }
            // The peer is out of the member list before anyone is told, so it hears of its own
            // leaving only through the Left that follows.
            LeaveRoom(peer);
            Send(peer.id, msg::Left{});
        },
        [&](msg::SetRoomFlags& m) { OnSetRoomFlags(peer, m); }, [&](msg::CreateObject& m) { OnCreateObject(peer, m); },
        [&](msg::DestroyObject& m) { OnDestroyObject(peer, m); },
        [&](msg::RaceProgress& m) { OnRaceProgress(peer, m); },
        [&](msg::GetRegionStats&) {
            if (peer.role != ServerType::MasterServer) {
                Fail(peer, msg::Type::GetRegionStats, msg::Code::NotAllowedHere, "figures come from a master server");
                return;
            }
            Send(peer.id, msg::RegionStats{Figures(peer.region)});
        });
}

// Checks a greeting, then sets the peer's role, region and user id. All refusals come before any
// change and end in Drop, which erases the peer, so each returns at once. A peer may greet again
// to take another role.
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
    LeaveRoom(peer, "greeted the server again");
    // Takes the peer off its old region's count while the old role and region still stand. On a
    // first greeting it does nothing, as greeted is not yet set. A master server peer moving from
    // one region to another thus takes one from the first and adds one to the second.
    CountOnMaster(peer, -1);
    peer.greeted = true;
    peer.role = m.role;
    peer.region = m.role == ServerType::NameServer ? std::string() : m.region;
    CountOnMaster(peer, +1);
    // A user id that the client sends wins, then the one it already has from before; only a peer
    // with neither is given a random one.
    if (!m.userId.empty()) {
        peer.userId = m.userId;
    } else if (peer.userId.empty()) {
        peer.userId = SecureRandomHex(8);
    }
    msg::Welcome welcome{m.role, peer.userId, ServiceTime(), {}};
    // Read after the peer was counted, so the figures it is shown include itself.
    if (m.role == ServerType::MasterServer) welcome.figures = Figures(peer.region);
    Send(peer.id, welcome);
}

void RoomServer::OnSetNickname(Peer& peer, msg::SetNickname& m) {
    // Kept on the peer too, so that it carries over to rooms entered later, unless EnterRoom
    // brings a nickname of its own.
    peer.nickname = m.nickname;
    if (!peer.room) return;
    if (RoomMember* member = peer.room->ByPeer(peer.id)) {
        member->nickname = m.nickname;
        SendToRoom(*peer.room, msg::PlayerChanged{member->actor, m.nickname}, peer.id);
    }
}

// Asks the directory for a seat in any fitting room, here or on another process. The peer stays
// busy until the answer comes, which is what holds it to one request at a time.
void RoomServer::OnJoinRandom(Peer& peer, const msg::JoinRandom& m) {
    if (peer.role != ServerType::MasterServer) {
        Fail(peer, msg::Type::JoinRandom, msg::Code::NotAllowedHere, "rooms are found on a master server");
        return;
    }
    // A size of 0 passes here, though OnCreateRoom demands at least 1: it asks for a room of any
    // size.
    if (m.maxPlayers > config_.maxRoomSize) {
        Fail(peer, msg::Type::JoinRandom, msg::Code::BadRoomOptions,
             "rooms here take at most " + std::to_string(config_.maxRoomSize) + " players");
        return;
    }
    if (!MayRequest(peer, msg::Type::JoinRandom)) return;
    // Set before the directory is asked, so that an answer would clear it again however soon it
    // came.
    peer.busy = true;
    // The answer may come after the peer, or the whole server, is gone. The callback therefore
    // holds a weak pointer and the id, never a reference to the peer.
    const std::weak_ptr<int> alive = alive_;
    const PeerId id = peer.id;
    directory_.ReserveRandom({peer.region, m.scene, m.maxPlayers, peer.userId},
                             [this, alive, id](std::optional<Reservation> seat, msg::Code failure) {
                                 if (alive.expired()) return;
                                 Peer* p = FindPeer(id);
                                 if (!p) {
                                     // The asker has left, so the seat goes straight back instead
                                     // of blocking the room until it expires.
                                     if (seat) directory_.Release(seat->room, seat->token);
                                     return;
                                 }
                                 p->busy = false;
                                 if (!seat) {
                                     Fail(*p, msg::Type::JoinRandom, failure, FailureText(failure));
                                     return;
                                 }
                                 // From here the token is the proof of the seat: the client takes
                                 // it to the address it is sent, where OnEnterRoom turns it into a
                                 // place in the room.
                                 Hold(*p, *seat);
                                 Send(id, msg::JoinGame{seat->address, seat->room, seat->token, false});
                             });
}

// Makes a room with a seat for its maker. The directory is asked first, and the room exists in
// rooms_ only once it has agreed, so no one can enter a room that was refused.
void RoomServer::OnCreateRoom(Peer& peer, msg::CreateRoom& m) {
    if (peer.role != ServerType::MasterServer) {
        Fail(peer, msg::Type::CreateRoom, msg::Code::NotAllowedHere, "rooms are made on a master server");
        return;
    }
    // A room without a limit would take every joiner of its scene; rooms larger than any map
    // would be places nobody can fly.
    if (m.options.maxPlayers < 1 || m.options.maxPlayers > config_.maxRoomSize) {
        Fail(peer, msg::Type::CreateRoom, msg::Code::BadRoomOptions,
             "a room takes 1 to " + std::to_string(config_.maxRoomSize) + " players");
        return;
    }
    if (!MayRequest(peer, msg::Type::CreateRoom)) return;
    if (config_.maxRoomsPerSource > 0 && SourceFor(peer.source).rooms >= config_.maxRoomsPerSource) {
        ++counters_.refusedRequests;
        Note(peer.source, "connection " + std::to_string(peer.id) + " refused a room: " +
                              std::to_string(SourceFor(peer.source).rooms) + " were made from " + peer.source);
        Fail(peer, msg::Type::CreateRoom, msg::Code::TooManyRequests, "too many rooms were made from your address");
        return;
    }
    const std::string name =
        m.options.name.empty() ? peer.region + "-" + SecureRandomHex(kRoomNameRandomBytes) : m.options.name;
    // creating_ covers names whose answer is still awaited, so two peers here cannot ask for the
    // same one at once. A name used by another process is for the directory to refuse.
    if (rooms_.count(name) || creating_.count(name)) {
        Fail(peer, msg::Type::CreateRoom, msg::Code::NameTaken, FailureText(msg::Code::NameTaken));
        return;
    }
    DirectoryRoom listing{peer.region,         m.scene,      name, m.options.maxPlayers, m.options.isOpen,
                          m.options.isVisible, RoomAddress()};
    creating_.insert(name);
    peer.busy = true;
    const std::weak_ptr<int> alive = alive_;
    const PeerId id = peer.id;
    // The listing is captured by copy, as the message it was built from will be gone when the
    // answer comes.
    directory_.CreateRoom(listing, peer.userId,
                          [this, alive, id, listing](std::optional<Reservation> seat, msg::Code failure) {
                              if (alive.expired()) return;
                              // Done first, whatever the outcome, or the name would stay taken in
                              // this process for good.
                              creating_.erase(listing.name);
                              Peer* p = FindPeer(id);
                              // Without a seat there is no room either, so nothing needs undoing
                              // beyond the peer's busy flag.
                              if (!seat) {
                                  if (p) {
                                      p->busy = false;
                                      Fail(*p, msg::Type::CreateRoom, failure, FailureText(failure));
                                  }
                                  return;
                              }
                              if (!p) {
                                  // Its maker left before the room was made: nobody is coming.
                                  directory_.RemoveRoom(listing.name);
                                  return;
                              }
                              p->busy = false;
                              auto room = std::make_unique<Room>();
                              room->name = listing.name;
                              room->region = listing.region;
                              room->scene = listing.scene;
                              room->address = listing.address;
                              room->creatorSource = p->source;
                              room->maxPlayers = listing.maxPlayers;
                              room->isOpen = listing.isOpen;
                              room->isVisible = listing.isVisible;
                              room->createdAt = clock_.Now();
                              // Rooms made one after another write at well-spread moments (157/256 is near the golden
                              // section), so the server never takes every room's round in the same millisecond.
                              room->streamPhase = static_cast<std::uint8_t>((nextRoom_++ * 157) % 256);
                              Note(p->source, "room " + room->name + " created in " + room->region + " (" +
                                                  std::to_string(room->maxPlayers) + " players" +
                                                  (room->scene.empty() ? std::string() : ", " + room->scene) + ")");
                              ++SourceFor(p->source).rooms;
                              // The region is one served here, as OnHello lets no peer become a
                              // master server client of another.
                              if (RegionCounts* c = CountsOf(listing.region)) ++c->rooms;
                              // The pointer is empty after this move, so the lines below read from
                              // the listing.
                              rooms_[listing.name] = std::move(room);
                              Hold(*p, *seat);
                              Send(id, msg::JoinGame{listing.address, listing.name, seat->token, true});
                          });
}

// Turns a token into a place in a room of this process. A seat recorded here is taken at once; for
// any other the directory is asked, and both ways end in EnterClaimed.
void RoomServer::OnEnterRoom(Peer& peer, msg::EnterRoom& m) {
    if (peer.role != ServerType::GameServer) {
        Fail(peer, msg::Type::EnterRoom, msg::Code::NotAllowedHere, "rooms are entered on a game server");
        return;
    }
    if (peer.room) {
        Fail(peer, msg::Type::EnterRoom, msg::Code::AlreadyInRoom, "already in a room");
        return;
    }
    if (peer.busy) {
        ++counters_.refusedRequests;
        Fail(peer, msg::Type::EnterRoom, msg::Code::TooManyRequests, "a request of yours is under way");
        return;
    }
    if (!rooms_.count(m.room)) {
        Fail(peer, msg::Type::EnterRoom, msg::Code::RoomGone, "no such room here");
        return;
    }
    // A seat this process held itself, for this room and well before it lapses, is taken here
    // and then, and the directory is told: a join on one process never waits for the directory
    // twice. The room's own count keeps it from filling past its size either way.
    if (const auto held = held_.find(m.token.Hex()); held != held_.end() && held->second.room == m.room &&
                                                     held->second.token == m.token &&
                                                     held->second.expires - clock_.Now() > kLocalClaimMargin) {
        // Copied because EnterClaimed erases the held seat before it uses the id. With seats that
        // last 10 seconds, one held 8.5 seconds ago has 1.5 left and is taken here, while one held
        // 9.2 seconds ago has 0.8 left and goes to the directory.
        const std::string userId = held->second.userId;
        directory_.ClaimHeld(m.room, m.token);
        EnterClaimed(peer, *rooms_[m.room], userId, m.nickname, m.token);
        return;
    }
    peer.busy = true;
    const std::weak_ptr<int> alive = alive_;
    const PeerId id = peer.id;
    directory_.Claim(
        m.room, m.token,
        [this, alive, id, name = m.room, token = m.token, nickname = m.nickname](std::optional<std::string> userId) {
            if (alive.expired()) return;
            Peer* p = FindPeer(id);
            // The room is found again by name, since it may have been removed while the claim was
            // under way and a pointer to it would dangle.
            const auto it = rooms_.find(name);
            if (!p || it == rooms_.end()) {
                // Nobody to seat, or no room to seat them in: the seat goes back.
                if (userId && it != rooms_.end()) directory_.MemberLeft(name);
                if (p) {
                    p->busy = false;
                    Fail(*p, msg::Type::EnterRoom, msg::Code::RoomGone, "no such room here");
                }
                return;
            }
            p->busy = false;
            if (!userId) {
                // Sent before Reject, which may drop the peer and erase it; nothing may use p
                // after that.
                Fail(*p, msg::Type::EnterRoom, msg::Code::RoomFull, "no place is held for you in this room");
                // Guessing at tokens is the only way to get here with a live room.
                Reject(*p, msg::Fault::BadValue);
                return;
            }
            EnterClaimed(*p, *it->second, *userId, nickname, token);
        });
}

// Seats a peer whose claim the directory already counts as a member. Each refusal here must
// therefore report MemberLeft, or the directory would believe the room fuller than it is.
void RoomServer::EnterClaimed(Peer& peer, Room& room, const std::string& userId, const std::string& nickname,
                              const SeatToken& token) {
    ForgetHeld(token.Hex());
    // The first to enter may do so even if the room was created closed, as otherwise nobody ever
    // could.
    const bool creator = room.members.empty() && room.nextActor == 1;
    // A user id may be in a room only once, so a second connection with the same id is refused
    // even if it brought a valid seat.
    const bool taken = std::any_of(room.members.begin(), room.members.end(),
                                   [&](const RoomMember& member) { return member.userId == userId; });
    if ((!room.isOpen && !creator) || room.Full() || taken) {
        directory_.MemberLeft(room.name);
        Fail(peer, msg::Type::EnterRoom,
             taken         ? msg::Code::AlreadyInRoom
             : room.Full() ? msg::Code::RoomFull
                           : msg::Code::RoomClosed,
             "the room takes no more players");
        return;
    }
    // The id the seat was reserved under replaces the one from the hello on this connection, so a
    // player stays the same user across its connections.
    peer.userId = userId;
    if (!nickname.empty()) peer.nickname = nickname;
    RoomMember member;
    member.peer = peer.id;
    // Numbers only rise and are not used again within a room. Appending thus keeps members in
    // ascending order, which MasterActor relies on when it takes the first.
    member.actor = room.nextActor++;
    member.userId = peer.userId;
    member.nickname = peer.nickname;
    room.members.push_back(member);
    peer.room = &room;
    if (RegionCounts* c = CountsOf(room.region)) ++c->playersInRooms;

    // The newcomer is in the member list by now, so it finds itself among the players it is sent.
    // Everyone else gets PlayerEntered instead.
    msg::Joined joined{member.actor, room.name, room.maxPlayers, room.isOpen, room.isVisible, room.streamPhase, {}, {}};
    for (const auto& p : room.members) joined.players.push_back({p.actor, p.userId, p.nickname});
    for (const auto& [id, o] : room.objects) joined.objects.push_back(o);
    // The objects are kept in an unordered map; sorting gives joiners a fixed order by id.
    std::sort(joined.objects.begin(), joined.objects.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    Send(peer.id, joined);
    SendToRoom(room, msg::PlayerEntered{{member.actor, member.userId, member.nickname}}, peer.id);
    Note(peer.source, MemberName(member) + " joined room " + room.name + " (" + Occupancy(room) + ")");
}

void RoomServer::OnSetRoomFlags(Peer& peer, const msg::SetRoomFlags& m) {
    Room* room = peer.room;
    const RoomMember* member = room ? room->ByPeer(peer.id) : nullptr;
    if (!member) {
        Fail(peer, msg::Type::SetRoomFlags, msg::Code::NotAllowedHere, "not in a room");
        return;
    }
    // The master client is the member with the lowest actor number, so the right passes to the
    // next one when it leaves.
    if (member->actor != room->MasterActor()) {
        Fail(peer, msg::Type::SetRoomFlags, msg::Code::NotMasterClient, "only the master client may change the room");
        return;
    }
    // Flags that are already as asked cost neither a directory call nor a message to the room.
    if (room->isOpen == m.isOpen && room->isVisible == m.isVisible) return;
    // The game's master client closes its room when the battle begins and opens it again only if
    // it wants players for another one.
    if (room->isOpen && !m.isOpen) {
        room->closedAt = clock_.Now();
        Note(peer.source, "room " + room->name + " shut to joiners by its master client: battle begins" +
                              (room->scene.empty() ? std::string() : " on " + room->scene) + " with " +
                              Occupancy(*room));
    } else if (!room->isOpen && m.isOpen) {
        Note(peer.source, "room " + room->name + " reopened by its master client: battle over after " +
                              Seconds(clock_.Now() - room->closedAt) + ", " + Occupancy(*room) + " left");
        room->closedAt = -1;
    }
    room->isOpen = m.isOpen;
    room->isVisible = m.isVisible;
    directory_.SetFlags(room->name, m.isOpen, m.isVisible);
    // The sender is not left out here: it too learns from this message that the change was made.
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
        // One answer serves every reason: an id outside the member's own range, slot 0, an id in
        // use, an empty template name or too many objects.
        Fail(peer, msg::Type::CreateObject, msg::Code::NotAllowedHere, "that object cannot be made");
        return;
    }
    RoomObject object{m.id, member->actor, std::move(m.templateName), m.pose};
    ++member->objects;
    // Sent before the object is moved into the map, which empties its strings.
    SendToRoom(*room, msg::ObjectCreated{object}, peer.id);
    room->objects.emplace(object.id, std::move(object));
}

void RoomServer::OnDestroyObject(Peer& peer, const msg::DestroyObject& m) {
    Room* room = peer.room;
    RoomMember* member = room ? room->ByPeer(peer.id) : nullptr;
    // Without a room there is no container to look in, so a default iterator stands in. It is
    // never compared, because member is then null and the test below stops at that.
    const auto it = room ? room->objects.find(m.id) : decltype(room->objects.end()){};
    if (!member || it == room->objects.end() || it->second.owner != member->actor) {
        Fail(peer, msg::Type::DestroyObject, msg::Code::NotAllowedHere, "not an object of yours");
        return;
    }
    room->objects.erase(it);
    // The count must follow the map exactly: it limits what the member may create and tells
    // OnStreamWrites whether the room should wait for its writes.
    --member->objects;
    SendToRoom(*room, msg::ObjectRemoved{m.id}, peer.id);
}

void RoomServer::OnRaceProgress(Peer& peer, const msg::RaceProgress& m) {
    Room* room = peer.room;
    RoomMember* member = room ? room->ByPeer(peer.id) : nullptr;
    if (!member) {
        Fail(peer, msg::Type::RaceProgress, msg::Code::NotAllowedHere, "not in a room");
        return;
    }
    const double now = clock_.Now();
    // A racer passes a gate every second or two; a burst of a few covers a start, a respawn and
    // a finish together. More than that is a flood, and the room never hears it.
    constexpr double kBurst = 8;
    constexpr double kPerSecond = 4;
    // A negative allowance marks a member that has sent no progress yet. It starts with 8, so
    // eight messages may come at once and a ninth is dropped; after that one more is allowed each
    // quarter of a second.
    if (member->raceAllowance < 0) {
        member->raceAllowance = kBurst;
        member->raceCheckedAt = now;
    }
    member->raceAllowance = std::min(kBurst, member->raceAllowance + (now - member->raceCheckedAt) * kPerSecond);
    member->raceCheckedAt = now;
    // Dropped without an answer, and counted without going through Reject, so it does not bring
    // the peer closer to being disconnected.
    if (member->raceAllowance < 1) {
        ++counters_.rejectedMessages;
        return;
    }
    member->raceAllowance -= 1;
    // The server's clock is the one the race is timed on: a pass it has not yet lived to see
    // was never flown. A second covers the sender's estimate of the clock and its slewing.
    constexpr double kClockSlack = 1.0;
    if (m.time > ServiceTime() + kClockSlack) {
        Fail(peer, msg::Type::RaceProgress, msg::Code::NotAllowedHere, "that time has not come yet");
        return;
    }
    SendToRoom(*room, msg::RaceProgressRelay{member->actor, m.gates, m.time}, peer.id);
}

// --- leaving --------------------------------------------------------------------------------

void RoomServer::LeaveRoom(Peer& peer, const char* how) {
    // Takes a peer out of its room, if it is in one, and removes the room with its last member. It
    // is safe to call for a peer in no room, which Drop and OnHello rely on.
    Room* room = peer.room;
    if (!room) return;
    peer.room = nullptr;
    const auto at = std::find_if(room->members.begin(), room->members.end(),
                                 [&](const RoomMember& m) { return m.peer == peer.id; });
    if (at == room->members.end()) return;
    const std::uint32_t actor = at->actor;
    // Built before the erase, which destroys the member it describes.
    const std::string who = MemberName(*at);
    // Erased before anything is sent or logged, so the leaver gets none of the messages below and
    // the occupancy is that of the players who remain.
    room->members.erase(at);
    Note(peer.source, who + " left room " + room->name + " (" + how + "; " + Occupancy(*room) +
                          (room->closedAt >= 0 ? ", battle under way" : "") + ")");
    if (RegionCounts* c = CountsOf(room->region)) --c->playersInRooms;
    directory_.MemberLeft(room->name);
    if (room->members.empty()) {
        // This destroys the room, so nothing below may run.
        RemoveRoom(*room, "emptied");
        return;
    }
    // The ids are gathered first, because erasing from the map while looping over it would break
    // the loop. Sorting them has every member hear the removals in the order of their ids.
    std::vector<std::uint32_t> gone;
    for (const auto& [id, o] : room->objects) {
        if (o.owner == actor) gone.push_back(id);
    }
    std::sort(gone.begin(), gone.end());
    for (const std::uint32_t id : gone) {
        room->objects.erase(id);
        SendToRoom(*room, msg::ObjectRemoved{id});
    }
    // Comes after the removals, so members still know the owner while its objects go.
    SendToRoom(*room, msg::PlayerLeft{actor});
}

// Ends a room in the directory and here. The room is destroyed within, so callers must hold no
// reference or iterator to it afterwards.
void RoomServer::RemoveRoom(Room& room, const char* why) {
    if (room.closedAt >= 0) {
        Note(room.creatorSource, "room " + room.name + ": battle" +
                                     (room.scene.empty() ? std::string() : " on " + room.scene) + " over after " +
                                     Seconds(clock_.Now() - room.closedAt) + ", its players gone");
    }
    Note(room.creatorSource, "room " + room.name + " " + why);
    directory_.RemoveRoom(room.name);
    // relaying_ holds plain pointers, and Tick would follow this one into freed memory if it
    // stayed.
    std::erase(relaying_, &room);
    // Any member still inside must lose its pointer to the room too, for the same reason.
    for (const auto& member : room.members) {
        if (Peer* peer = FindPeer(member.peer); peer && peer->room == &room) peer->room = nullptr;
    }
    if (RegionCounts* c = CountsOf(room.region)) {
        --c->rooms;
        // Members still inside will not pass through LeaveRoom, so their share of the count is
        // taken off here. For an empty room this is zero.
        c->playersInRooms -= static_cast<std::int32_t>(room.members.size());
    }
    // Copied because the room that owns the string is destroyed by the next line.
    const std::string source = room.creatorSource;
    rooms_.erase(room.name);
    --SourceFor(source).rooms;
    TidySource(source);
}
// --- state streams --------------------------------------------------------------------------

void RoomServer::OnStreamWrites(Peer& peer, std::span<const std::uint8_t> bytes) {
    // Spreads a peer's writes into a batch for each other member. A round begins with the first
    // write to be relayed and ends when every member with objects has written or gatherWindow has
    // passed, whichever comes first, so that many small writes leave as one message.
    msg::Fault fault;
    if (!msg::DecodeStreamWrites(bytes, records_, fault)) {
        Reject(peer, fault);
        return;
    }
    Room* room = peer.room;
    RoomMember* sender = room ? room->ByPeer(peer.id) : nullptr;
    if (!sender) {
        // Writes can still be on their way when their sender leaves a room, so they are counted
        // and dropped without costing it any allowance.
        counters_.strayWrites += records_.size();
        return;
    }
    bool relayed = false;
    for (const auto& record : records_) {
        const auto object = room->objects.find(record.objectId);
        // Only an object's owner may write to it. A record for an object just destroyed ends here
        // too, and the rest of the message is still used.
        if (object == room->objects.end() || object->second.owner != sender->actor) {
            ++counters_.foreignWrites;
            continue;
        }
        for (auto& member : room->members) {
            if (member.peer == peer.id) continue;
            auto& batch = member.batch;
            // A batch is sent early if the next record might not fit, judged by the most bytes it
            // could take, or if it has its full number of records. An empty batch is never sent,
            // so every record finds room in a fresh one.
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
    // pendingSince is negative exactly when the room is not in relaying_, so each room is listed
    // once. Later writes leave it alone, which makes the window run from the first.
    if (room->pendingSince < 0) {
        room->pendingSince = clock_.Now();
        relaying_.push_back(room);
    }
    // Everyone who streams has written: no reason to wait for the window.
    const bool waiting = std::any_of(room->members.begin(), room->members.end(),
                                     [](const RoomMember& m) { return m.objects > 0 && !m.wroteThisRound; });
    // In a room of three who each own an object, the third one's write ends the round at once.
    // Members without objects are not waited for.
    if (!waiting) {
        FlushRoom(*room);
        // FlushRoom resets pendingSince but does not touch the list, so its callers take the room
        // off it.
        std::erase(relaying_, room);
    }
}

void RoomServer::FlushRoom(Room& room) {
    for (auto& member : room.members) {
        // Reset for all, even those with nothing to send, such as the only member who wrote;
        // otherwise the next round would count them as having written already.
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
    // Polled first, since the directory's callbacks run from here and may change peers and rooms
    // before the rest of the tick looks at them.
    directory_.Poll();
    const double now = clock_.Now();
    for (std::size_t i = 0; i < relaying_.size();) {
        Room* room = relaying_[i];
        if (now - room->pendingSince >= config_.gatherWindow) {
            FlushRoom(*room);
            // The last entry fills the gap and i stays where it is, so that the entry moved here
            // is looked at too. The order of the list carries no meaning.
            relaying_[i] = relaying_.back();
            relaying_.pop_back();
        } else {
            ++i;
        }
    }
    // The sweeps go through all peers, rooms and sources, so they run four times a second rather
    // than on every tick. Timeouts and expiries may thus be noticed up to a quarter of a second
    // late, or more if ticks are further apart.
    if (now >= nextSweep_) {
        nextSweep_ = now + 0.25;
        // Gathered first because Drop erases from peers_; the rooms and sources below are handled
        // in two steps for the same reason.
        std::vector<PeerId> silent;
        for (const auto& [id, peer] : peers_) {
            if (now - peer.lastHeard > config_.peerTimeout) silent.push_back(id);
        }
        for (const PeerId id : silent) {
            ++counters_.timeouts;
            Note(peers_[id].source, "connection " + std::to_string(id) + " timed out after " +
                                        std::to_string(config_.peerTimeout) + " s of silence");
            Drop(id, msg::Code::TimedOut, "timed out");
        }
        std::vector<Room*> stale;
        for (const auto& [name, room] : rooms_) {
            // LeaveRoom removes a room with its last member, so one found empty here was never
            // entered. It is given emptyRoomLifetime for its maker to arrive.
            if (room->members.empty() && now - room->createdAt > config_.emptyRoomLifetime) stale.push_back(room.get());
        }
        for (Room* room : stale) RemoveRoom(*room, "emptied before anyone arrived");
        ExpireHeld();
        std::vector<std::string> forgiven;
        for (auto& [name, source] : sources_) {
            // These have nothing left but perhaps an allowance to earn back. No other event may
            // come to tidy them, so TidySource is asked again here until it lets them go.
            if (source.peers <= 0 && source.heldSeats <= 0 && source.rooms <= 0) forgiven.push_back(name);
        }
        for (const auto& name : forgiven) TidySource(name);
        if (log_) {
            std::vector<std::string> summaries;
            logLimiter_.Sweep(now, summaries);
            for (const auto& summary : summaries) log_->Debug(EscapeForLog(summary));
        }
    }
    if (now >= nextHeartbeat_) Heartbeat();
}

// Returns the seconds until Tick next has something to do, for the caller to sleep at most that
// long. With the sweep 0.2 seconds off and a room's window closing in 0.005, it is 0.005; if the
// directory owes an answer it is 0.002. Work that is overdue gives 0, never a negative time.
double RoomServer::NextTickIn() const {
    const double now = clock_.Now();
    double next = std::min(nextHeartbeat_, nextSweep_);
    for (const Room* room : relaying_) next = std::min(next, room->pendingSince + config_.gatherWindow);
    // Answers from the directory are picked up soon after they come.
    if (directory_.Waiting()) next = std::min(next, now + 0.002);
    return std::max(0.0, next - now);
}

void RoomServer::Heartbeat() {
    // Counted from now rather than from the last due time, so a late tick is not followed by a
    // burst of heartbeats.
    nextHeartbeat_ = clock_.Now() + config_.heartbeatInterval;
    directory_.Heartbeat(counts_);
}

// Returns null for a region not served here, so callers check before they count.
RegionCounts* RoomServer::CountsOf(const std::string& region) {
    for (auto& c : counts_) {
        if (c.region == region) return &c;
    }
    return nullptr;
}

// Changes the count of players on master servers, and ignores peers with another role or none yet.
// Each +1 must be matched by a -1 made while the peer's role and region are still the same.
void RoomServer::CountOnMaster(const Peer& peer, int change) {
    if (!peer.greeted || peer.role != ServerType::MasterServer) return;
    if (RegionCounts* c = CountsOf(peer.region)) c->playersOnMaster += change;
}

std::vector<msg::RegionEntry> RoomServer::Regions() {
    // This process answers for its own regions; the directory says where the others are.
    std::vector<msg::RegionEntry> out;
    // A process on several ports spreads its master servers' connections over them in turn, as
    // it spreads its rooms: players can wait at the nickname screen for as long as they like.
    const std::string master = config_.roomAddresses.empty()
                                   ? config_.publicAddress
                                   : config_.roomAddresses[nextMasterPort_++ % config_.roomAddresses.size()];
    for (const auto& region : config_.regions) out.push_back({region, master});
    for (auto& e : directory_.Regions()) {
        // What the directory says of a region served here is passed over, so each of those is
        // listed once, with this process's address.
        if (!Serves(e.region)) out.push_back(std::move(e));
    }
    return out;
}

RegionFigures RoomServer::Figures(const std::string& region) {
    // This process's own part as it is now, the others' as they last published it.
    RegionFigures f = directory_.Figures(region);
    for (const auto& c : counts_) {
        if (c.region != region) continue;
        f.rooms += c.rooms;
        f.playersInRooms += c.playersInRooms;
        f.playersOnMaster += c.playersOnMaster;
    }
    // Worked out afresh from the two sums, since the total the directory gave lacks this process's
    // players.
    f.players = f.playersInRooms + f.playersOnMaster;
    return f;
}

// --- sending --------------------------------------------------------------------------------

void RoomServer::Send(PeerId peer, const msg::ServerMessage& message) {
    // Without a link nothing is sent, but the state changes around the call still happen. out_ is
    // reused from message to message to save allocations, so it must be cleared before each
    // encoding.
    if (!link_) return;
    out_.clear();
    msg::Encode(message, out_);
    link_->Send(peer, Channel::Operations, out_);
}

// The message is encoded once and the same bytes go to every member but the one excepted, usually
// the peer that caused it.
void RoomServer::SendToRoom(Room& room, const msg::ServerMessage& message, PeerId except) {
    if (!link_) return;
    out_.clear();
    msg::Encode(message, out_);
    for (const auto& member : room.members) {
        if (member.peer != except) link_->Send(member.peer, Channel::Operations, out_);
    }
}

}  // namespace qd

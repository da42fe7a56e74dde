#include "platform/net/Messages.h"

#include <cmath>
#include <type_traits>

#include "platform/net/ByteReader.h"
#include "platform/net/ByteWriter.h"
#include "platform/net/ProtocolLimits.h"
#include "platform/net/Utf8.h"

namespace qd::msg {
namespace {

// --- fields -------------------------------------------------------------------------------

void Put(ByteWriter& w, const std::string& s) { w.String8(s); }

// A string of at most `maxBytes` bytes and, when given, `maxCodePoints` characters. Names and
// nicknames end up in lists, over drones and in the server's log, so they carry no control
// characters; a server's free text may.
bool Get(ByteReader& r, std::string& s, std::size_t maxBytes, Fault& fault, std::size_t maxCodePoints = SIZE_MAX,
         bool printable = true) {
    const std::string_view view = r.String8();
    if (!r.Ok()) return false;
    const auto points = Utf8CodePoints(view);
    if (view.size() > maxBytes || !points || *points > maxCodePoints || (printable && !IsPrintableUtf8(view))) {
        fault = Fault::BadText;
        return false;
    }
    s.assign(view);
    return true;
}

bool GetNickname(ByteReader& r, std::string& s, Fault& fault) {
    return Get(r, s, kMaxNicknameBytes, fault, kMaxNicknameCodePoints);
}

void Put(ByteWriter& w, const Pose& p) {
    for (const float v : {p.px, p.py, p.pz, p.qx, p.qy, p.qz, p.qw}) w.F32(v);
}

bool Get(ByteReader& r, Pose& p, Fault& fault) {
    for (float* v : {&p.px, &p.py, &p.pz, &p.qx, &p.qy, &p.qz, &p.qw}) {
        *v = r.F32();
        if (r.Ok() && !std::isfinite(*v)) {
            fault = Fault::BadValue;
            return false;
        }
    }
    return r.Ok();
}

void Put(ByteWriter& w, const RegionFigures& f) {
    w.I32(f.rooms);
    w.I32(f.players);
    w.I32(f.playersInRooms);
    w.I32(f.playersOnMaster);
}

bool Get(ByteReader& r, RegionFigures& f, Fault& fault) {
    f.rooms = r.I32();
    f.players = r.I32();
    f.playersInRooms = r.I32();
    f.playersOnMaster = r.I32();
    if (r.Ok() && (f.rooms < 0 || f.players < 0 || f.playersInRooms < 0 || f.playersOnMaster < 0)) {
        fault = Fault::BadValue;
        return false;
    }
    return r.Ok();
}

bool GetText(ByteReader& r, std::string& s, std::size_t maxBytes, Fault& fault) {
    return Get(r, s, maxBytes, fault, SIZE_MAX, false);
}

void Put(ByteWriter& w, const SeatToken& t) { w.Bytes(t.bytes); }

bool Get(ByteReader& r, SeatToken& t) {
    const auto bytes = r.Bytes(SeatToken::kBytes);
    if (!r.Ok()) return false;
    std::copy(bytes.begin(), bytes.end(), t.bytes.begin());
    return true;
}

bool GetRole(ByteReader& r, ServerType& role, Fault& fault) {
    const std::uint8_t v = r.U8();
    if (r.Ok() && v > static_cast<std::uint8_t>(ServerType::GameServer)) {
        fault = Fault::BadValue;
        return false;
    }
    role = static_cast<ServerType>(v);
    return r.Ok();
}

// A count of entries each at least `smallest` bytes long must fit in what is left.
bool GetCount(ByteReader& r, std::uint32_t& n, std::size_t smallest, std::size_t most, Fault& fault) {
    n = r.VarU32();
    if (!r.Ok()) return false;
    if (n > most || static_cast<std::size_t>(n) * smallest > r.Remaining()) {
        fault = Fault::BadCount;
        return false;
    }
    return true;
}

void Put(ByteWriter& w, const ListedPlayer& p) {
    w.VarU32(p.actor);
    Put(w, p.userId);
    Put(w, p.nickname);
}

bool Get(ByteReader& r, ListedPlayer& p, Fault& fault) {
    p.actor = r.VarU32();
    if (r.Ok() && p.actor == 0) {
        fault = Fault::BadValue;
        return false;
    }
    return r.Ok() && Get(r, p.userId, kMaxNameBytes, fault) && GetNickname(r, p.nickname, fault);
}

void Put(ByteWriter& w, const ListedObject& o) {
    w.VarU32(o.id);
    w.VarU32(o.owner);
    Put(w, o.templateName);
    Put(w, o.pose);
}

bool Get(ByteReader& r, ListedObject& o, Fault& fault) {
    o.id = r.VarU32();
    o.owner = r.VarU32();
    return r.Ok() && Get(r, o.templateName, kMaxNameBytes, fault) && Get(r, o.pose, fault);
}

// --- messages -----------------------------------------------------------------------------

template <typename T>
constexpr Type TypeOf();
#define QD_MESSAGE_TYPE(T) \
    template <>            \
    constexpr Type TypeOf<T>() { return Type::T; }
QD_MESSAGE_TYPE(Hello)
QD_MESSAGE_TYPE(GetRegions)
QD_MESSAGE_TYPE(SetNickname)
QD_MESSAGE_TYPE(JoinRandom)
QD_MESSAGE_TYPE(CreateRoom)
QD_MESSAGE_TYPE(EnterRoom)
QD_MESSAGE_TYPE(LeaveRoom)
QD_MESSAGE_TYPE(SetRoomFlags)
QD_MESSAGE_TYPE(CreateObject)
QD_MESSAGE_TYPE(DestroyObject)
QD_MESSAGE_TYPE(GetRegionStats)
QD_MESSAGE_TYPE(Ping)
QD_MESSAGE_TYPE(Welcome)
QD_MESSAGE_TYPE(RegionList)
QD_MESSAGE_TYPE(JoinGame)
QD_MESSAGE_TYPE(OperationFailed)
QD_MESSAGE_TYPE(Joined)
QD_MESSAGE_TYPE(PlayerEntered)
QD_MESSAGE_TYPE(PlayerLeft)
QD_MESSAGE_TYPE(PlayerChanged)
QD_MESSAGE_TYPE(RoomChanged)
QD_MESSAGE_TYPE(ObjectCreated)
QD_MESSAGE_TYPE(ObjectRemoved)
QD_MESSAGE_TYPE(Left)
QD_MESSAGE_TYPE(RegionStats)
QD_MESSAGE_TYPE(Pong)
QD_MESSAGE_TYPE(Goodbye)
#undef QD_MESSAGE_TYPE

// Messages without fields.
template <typename T>
    requires std::is_empty_v<T>
void Put(ByteWriter&, const T&) {}
template <typename T>
    requires std::is_empty_v<T>
bool Get(ByteReader&, T&, Fault&) { return true; }

void Put(ByteWriter& w, const Hello& m) {
    Put(w, m.appId);
    Put(w, m.gameVersion);
    w.U8(static_cast<std::uint8_t>(m.role));
    Put(w, m.region);
    Put(w, m.userId);
}
bool Get(ByteReader& r, Hello& m, Fault& f) {
    return Get(r, m.appId, kMaxNameBytes, f) && Get(r, m.gameVersion, kMaxNameBytes, f) && GetRole(r, m.role, f) &&
           Get(r, m.region, kMaxNameBytes, f) && Get(r, m.userId, kMaxNameBytes, f);
}

void Put(ByteWriter& w, const SetNickname& m) { Put(w, m.nickname); }
bool Get(ByteReader& r, SetNickname& m, Fault& f) { return GetNickname(r, m.nickname, f); }

void Put(ByteWriter& w, const JoinRandom& m) {
    Put(w, m.scene);
    w.U8(m.maxPlayers);
}
bool Get(ByteReader& r, JoinRandom& m, Fault& f) {
    if (!Get(r, m.scene, kMaxNameBytes, f)) return false;
    m.maxPlayers = r.U8();
    return r.Ok();
}

void Put(ByteWriter& w, const CreateRoom& m) {
    w.U8(m.options.maxPlayers);
    w.Bool(m.options.isVisible);
    w.Bool(m.options.isOpen);
    Put(w, m.options.name);
    Put(w, m.scene);
}
bool Get(ByteReader& r, CreateRoom& m, Fault& f) {
    m.options.maxPlayers = r.U8();
    m.options.isVisible = r.Bool();
    m.options.isOpen = r.Bool();
    if (!r.Ok()) return false;
    return Get(r, m.options.name, kMaxNameBytes, f) && Get(r, m.scene, kMaxNameBytes, f);
}

void Put(ByteWriter& w, const EnterRoom& m) {
    Put(w, m.room);
    Put(w, m.token);
    Put(w, m.nickname);
}
bool Get(ByteReader& r, EnterRoom& m, Fault& f) {
    return Get(r, m.room, kMaxNameBytes, f) && Get(r, m.token) && GetNickname(r, m.nickname, f);
}

void Put(ByteWriter& w, const SetRoomFlags& m) {
    w.Bool(m.isOpen);
    w.Bool(m.isVisible);
}
bool Get(ByteReader& r, SetRoomFlags& m, Fault&) {
    m.isOpen = r.Bool();
    m.isVisible = r.Bool();
    return r.Ok();
}

void Put(ByteWriter& w, const CreateObject& m) {
    w.VarU32(m.id);
    Put(w, m.templateName);
    Put(w, m.pose);
}
bool Get(ByteReader& r, CreateObject& m, Fault& f) {
    m.id = r.VarU32();
    return r.Ok() && Get(r, m.templateName, kMaxNameBytes, f) && Get(r, m.pose, f);
}

void Put(ByteWriter& w, const DestroyObject& m) { w.VarU32(m.id); }
bool Get(ByteReader& r, DestroyObject& m, Fault&) {
    m.id = r.VarU32();
    return r.Ok();
}

bool GetTime(ByteReader& r, double& t, Fault& f) {
    t = r.F64();
    if (r.Ok() && !std::isfinite(t)) {
        f = Fault::BadValue;
        return false;
    }
    return r.Ok();
}

void Put(ByteWriter& w, const Ping& m) { w.F64(m.clientTime); }
bool Get(ByteReader& r, Ping& m, Fault& f) { return GetTime(r, m.clientTime, f); }

void Put(ByteWriter& w, const Welcome& m) {
    w.U8(static_cast<std::uint8_t>(m.role));
    Put(w, m.userId);
    w.F64(m.serverTime);
    Put(w, m.figures);
}
bool Get(ByteReader& r, Welcome& m, Fault& f) {
    return GetRole(r, m.role, f) && Get(r, m.userId, kMaxNameBytes, f) && GetTime(r, m.serverTime, f) &&
           Get(r, m.figures, f);
}

void Put(ByteWriter& w, const RegionList& m) {
    w.VarU32(static_cast<std::uint32_t>(m.regions.size()));
    for (const auto& e : m.regions) {
        Put(w, e.region);
        Put(w, e.address);
    }
}
bool Get(ByteReader& r, RegionList& m, Fault& f) {
    std::uint32_t n = 0;
    if (!GetCount(r, n, 2, 256, f)) return false;
    m.regions.resize(n);
    for (auto& e : m.regions) {
        if (!Get(r, e.region, kMaxNameBytes, f) || !Get(r, e.address, kMaxAddressBytes, f)) return false;
    }
    return true;
}

void Put(ByteWriter& w, const JoinGame& m) {
    Put(w, m.address);
    Put(w, m.room);
    Put(w, m.token);
    w.Bool(m.created);
}
bool Get(ByteReader& r, JoinGame& m, Fault& f) {
    if (!Get(r, m.address, kMaxAddressBytes, f) || !Get(r, m.room, kMaxNameBytes, f) || !Get(r, m.token)) return false;
    m.created = r.Bool();
    return r.Ok();
}

void Put(ByteWriter& w, const OperationFailed& m) {
    w.U8(static_cast<std::uint8_t>(m.operation));
    w.I16(m.code);
    Put(w, m.message);
}
bool Get(ByteReader& r, OperationFailed& m, Fault& f) {
    m.operation = static_cast<Type>(r.U8());
    m.code = r.I16();
    return r.Ok() && GetText(r, m.message, kMaxMessageTextBytes, f);
}

void Put(ByteWriter& w, const Joined& m) {
    w.VarU32(m.actor);
    Put(w, m.room);
    w.U8(m.maxPlayers);
    w.Bool(m.isOpen);
    w.Bool(m.isVisible);
    w.U8(m.streamPhase);
    w.VarU32(static_cast<std::uint32_t>(m.players.size()));
    for (const auto& p : m.players) Put(w, p);
    w.VarU32(static_cast<std::uint32_t>(m.objects.size()));
    for (const auto& o : m.objects) Put(w, o);
}
bool Get(ByteReader& r, Joined& m, Fault& f) {
    m.actor = r.VarU32();
    if (!r.Ok() || !Get(r, m.room, kMaxNameBytes, f)) return false;
    m.maxPlayers = r.U8();
    m.isOpen = r.Bool();
    m.isVisible = r.Bool();
    m.streamPhase = r.U8();
    std::uint32_t n = 0;
    // A listed player takes at least 3 bytes, a listed object at least 31.
    if (!r.Ok() || !GetCount(r, n, 3, 1024, f)) return false;
    m.players.resize(n);
    for (auto& p : m.players) {
        if (!Get(r, p, f)) return false;
    }
    if (!GetCount(r, n, 31, kMaxListedObjects, f)) return false;
    m.objects.resize(n);
    for (auto& o : m.objects) {
        if (!Get(r, o, f)) return false;
    }
    return true;
}

void Put(ByteWriter& w, const PlayerEntered& m) { Put(w, m.player); }
bool Get(ByteReader& r, PlayerEntered& m, Fault& f) { return Get(r, m.player, f); }

void Put(ByteWriter& w, const PlayerLeft& m) { w.VarU32(m.actor); }
bool Get(ByteReader& r, PlayerLeft& m, Fault&) {
    m.actor = r.VarU32();
    return r.Ok();
}

void Put(ByteWriter& w, const PlayerChanged& m) {
    w.VarU32(m.actor);
    Put(w, m.nickname);
}
bool Get(ByteReader& r, PlayerChanged& m, Fault& f) {
    m.actor = r.VarU32();
    return r.Ok() && GetNickname(r, m.nickname, f);
}

void Put(ByteWriter& w, const RoomChanged& m) {
    w.Bool(m.isOpen);
    w.Bool(m.isVisible);
}
bool Get(ByteReader& r, RoomChanged& m, Fault&) {
    m.isOpen = r.Bool();
    m.isVisible = r.Bool();
    return r.Ok();
}

void Put(ByteWriter& w, const ObjectCreated& m) { Put(w, m.object); }
bool Get(ByteReader& r, ObjectCreated& m, Fault& f) { return Get(r, m.object, f); }

void Put(ByteWriter& w, const ObjectRemoved& m) { w.VarU32(m.id); }
bool Get(ByteReader& r, ObjectRemoved& m, Fault&) {
    m.id = r.VarU32();
    return r.Ok();
}

void Put(ByteWriter& w, const RegionStats& m) { Put(w, m.figures); }
bool Get(ByteReader& r, RegionStats& m, Fault& f) { return Get(r, m.figures, f); }

void Put(ByteWriter& w, const Pong& m) {
    w.F64(m.clientTime);
    w.F64(m.serverTime);
}
bool Get(ByteReader& r, Pong& m, Fault& f) { return GetTime(r, m.clientTime, f) && GetTime(r, m.serverTime, f); }

void Put(ByteWriter& w, const Goodbye& m) {
    w.I16(m.code);
    Put(w, m.message);
}
bool Get(ByteReader& r, Goodbye& m, Fault& f) {
    m.code = r.I16();
    return r.Ok() && GetText(r, m.message, kMaxMessageTextBytes, f);
}

template <typename Variant>
void EncodeVariant(const Variant& message, std::vector<std::uint8_t>& out) {
    ByteWriter w(out);
    std::visit(
        [&](const auto& m) {
            w.U8(static_cast<std::uint8_t>(TypeOf<std::decay_t<decltype(m)>>()));
            w.U8(kProtocolVersion);
            Put(w, m);
        },
        message);
}

// Tries each alternative of the variant whose type byte matches.
template <typename Variant, std::size_t I = 0>
std::optional<Variant> DecodeAlternative(Type type, ByteReader& r, Fault& fault) {
    if constexpr (I == std::variant_size_v<Variant>) {
        fault = Fault::UnknownType;
        return std::nullopt;
    } else {
        using T = std::variant_alternative_t<I, Variant>;
        if (TypeOf<T>() != type) return DecodeAlternative<Variant, I + 1>(type, r, fault);
        T m{};
        if (!Get(r, m, fault) || !r.Ok()) {
            if (fault == Fault::None) fault = r.BadValue() ? Fault::BadValue : Fault::Truncated;
            return std::nullopt;
        }
        if (!r.AtEnd()) {
            fault = Fault::TrailingBytes;
            return std::nullopt;
        }
        return Variant{std::move(m)};
    }
}

template <typename Variant>
std::optional<Variant> DecodeVariant(std::span<const std::uint8_t> bytes, Fault& fault) {
    fault = Fault::None;
    if (bytes.size() > kMaxOperationBytes) {
        fault = Fault::Oversized;
        return std::nullopt;
    }
    ByteReader r(bytes);
    const auto type = static_cast<Type>(r.U8());
    const std::uint8_t version = r.U8();
    if (!r.Ok()) {
        fault = Fault::Truncated;
        return std::nullopt;
    }
    if (version != kProtocolVersion) {
        fault = Fault::WrongVersion;
        return std::nullopt;
    }
    return DecodeAlternative<Variant>(type, r, fault);
}

}  // namespace

const char* FaultName(Fault fault) {
    switch (fault) {
        case Fault::None: return "none";
        case Fault::Truncated: return "truncated";
        case Fault::Oversized: return "oversized";
        case Fault::UnknownType: return "unknown type";
        case Fault::WrongVersion: return "wrong version";
        case Fault::BadText: return "bad text";
        case Fault::BadCount: return "bad count";
        case Fault::BadValue: return "bad value";
        case Fault::TrailingBytes: return "trailing bytes";
    }
    return "unknown";
}

void Encode(const ClientMessage& message, std::vector<std::uint8_t>& out) { EncodeVariant(message, out); }
void Encode(const ServerMessage& message, std::vector<std::uint8_t>& out) { EncodeVariant(message, out); }

std::optional<ClientMessage> DecodeClientMessage(std::span<const std::uint8_t> bytes, Fault& fault) {
    return DecodeVariant<ClientMessage>(bytes, fault);
}

std::optional<ServerMessage> DecodeServerMessage(std::span<const std::uint8_t> bytes, Fault& fault) {
    return DecodeVariant<ServerMessage>(bytes, fault);
}

bool IsValidNickname(std::string_view nickname) {
    const auto points = Utf8CodePoints(nickname);
    return points && *points > 0 && *points <= kMaxNicknameCodePoints && nickname.size() <= kMaxNicknameBytes &&
           IsPrintableUtf8(nickname);
}

}  // namespace qd::msg

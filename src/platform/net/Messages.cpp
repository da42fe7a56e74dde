/*
 * Turns client and server messages into bytes and back, refusing input that breaks a limit. A
 * message is a type byte, a version byte and then its fields, in the order of the lines in its
 * Serialize function. That one function serves both directions: given a Writer it writes the
 * message out, given a Reader it fills it in, so reordering or retyping a line changes the wire
 * format for both. Decoding checks size and version, finds the variant alternative with that type,
 * and accepts the message only if no field failed and no byte is left over.
 */
#include "platform/net/Messages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "platform/net/ByteReader.h"
#include "platform/net/ByteWriter.h"
#include "platform/net/ProtocolLimits.h"
#include "platform/net/Utf8.h"

namespace qd::msg {
namespace {

// --- the two sides of a serializer -----------------------------------------------------------

// What a text field may hold. Names and nicknames end up in lists, over drones and in the
// server's log, so they carry no control characters; a server's free text may.
struct TextRule {
    std::size_t maxBytes;
    std::size_t maxCodePoints;
    bool printable;
};
// SIZE_MAX leaves the byte limit as the only one on length. Nicknames have both limits, since a
// code point takes one to four bytes in UTF-8: ten of them fill anything from 10 to 40 bytes.
constexpr TextRule kName{kMaxNameBytes, SIZE_MAX, true};
constexpr TextRule kNickname{kMaxNicknameBytes, kMaxNicknameCodePoints, true};
constexpr TextRule kAddress{kMaxAddressBytes, SIZE_MAX, true};
constexpr TextRule kFreeText{kMaxMessageTextBytes, SIZE_MAX, false};

// How many entries a list may have, and the fewest bytes one entry takes: a count is held against
// the bytes that are left before anything is made for it.
struct ListRule {
    std::size_t smallestEntry;
    std::size_t most;
};

// Offers the same method names as Reader, so one Serialize compiles against either. The text and
// list rules are taken only to match those calls.
class Writer {
public:
    static constexpr bool kReading = false;
    explicit Writer(ByteWriter& w) : w_(w) {}

    void U8(std::uint8_t v) { w_.U8(v); }
    void I16(std::int16_t v) { w_.I16(v); }
    void I32(std::int32_t v) { w_.I32(v); }
    void VarU32(std::uint32_t v) { w_.VarU32(v); }
    void Bool(bool v) { w_.Bool(v); }
    // The field's own type picks the overload, so changing a field between float and double
    // changes its size on the wire.
    void Finite(float v) { w_.F32(v); }
    void Finite(double v) { w_.F64(v); }
    template <typename E>
    void Enum(E v) {
        // An enumerator has to fit in one byte; higher bits would be cut off.
        w_.U8(static_cast<std::uint8_t>(v));
    }
    void Text(const std::string& s, const TextRule&) { w_.String8(s); }
    void Token(const SeatToken& t) { w_.Bytes(t.bytes); }
    template <typename T>
    void Count(const std::vector<T>& entries, const ListRule&) {
        w_.VarU32(static_cast<std::uint32_t>(entries.size()));
    }
    // What we send is ours: its ranges are kept where it is made.
    void Require(bool) {}

private:
    ByteWriter& w_;
};

// Reads what a peer sent. The first fault ends the reading: every later field reads as zero or
// empty, and the fault told is the first one found.
class Reader {
public:
    static constexpr bool kReading = true;
    Reader(ByteReader& r, Fault& fault) : r_(r), fault_(fault) {}

    void U8(std::uint8_t& v) { v = r_.U8(); }
    void I16(std::int16_t& v) { v = r_.I16(); }
    void I32(std::int32_t& v) { v = r_.I32(); }
    void VarU32(std::uint32_t& v) { v = r_.VarU32(); }
    void Bool(bool& v) { v = r_.Bool(); }
    // NaN and the infinities are refused as BadValue, so no decoded message holds one in such a
    // field.
    void Finite(float& v) {
        v = r_.F32();
        Require(std::isfinite(v));
    }
    void Finite(double& v) {
        v = r_.F64();
        Require(std::isfinite(v));
    }
    // Any byte is taken, even one that names no enumerator. A field with a closed range needs a
    // Require after it, as in Role.
    template <typename E>
    void Enum(E& v) {
        v = static_cast<E>(r_.U8());
    }
    void Text(std::string& s, const TextRule& rule) {
        const std::string_view view = r_.String8();
        // Text cut short has already failed the ByteReader. The fault is left at None, and
        // DecodeAlternative names the cause.
        if (!r_.Ok()) return;
        const auto points = Utf8CodePoints(view);
        // The test of points has to come before *points, which holds nothing when Utf8CodePoints
        // gives no count.
        if (view.size() > rule.maxBytes || !points || *points > rule.maxCodePoints ||
            (rule.printable && !IsPrintableUtf8(view))) {
            Refuse(Fault::BadText);
            return;
        }
        s.assign(view);
    }
    // The length is fixed, so none is read from the input. A token cut short leaves t as it was.
    void Token(SeatToken& t) {
        const auto bytes = r_.Bytes(SeatToken::kBytes);
        if (!r_.Ok()) return;
        std::copy(bytes.begin(), bytes.end(), t.bytes.begin());
    }
    template <typename T>
    void Count(std::vector<T>& entries, const ListRule& rule) {
        const std::uint32_t n = r_.VarU32();
        if (!r_.Ok()) return;
        // With 100 bytes left and a smallest entry of 3, a count of 33 passes (99 bytes) and 34 is
        // refused (102). This keeps a short message from claiming a huge list and having memory
        // set aside for it.
        if (n > rule.most || static_cast<std::size_t>(n) * rule.smallestEntry > r_.Remaining()) {
            Refuse(Fault::BadCount);
            return;
        }
        // The entries are made empty here and filled by the loop in Serialize. After a refusal the
        // list stays empty and that loop has nothing to do.
        entries.resize(n);
    }
    // A value read whole that lies outside its range.
    void Require(bool inRange) {
        // Once reading has failed, later fields read as zero, and a check such as actor != 0 would
        // fail for that reason alone. Testing Ok() first keeps it from replacing the true fault.
        if (r_.Ok() && !inRange) Refuse(Fault::BadValue);
    }

private:
    // Each caller makes sure the reader is still Ok first, which is why this can overwrite fault_
    // without losing an earlier one.
    void Refuse(Fault fault) {
        fault_ = fault;
        r_.Fail();
    }

    ByteReader& r_;
    Fault& fault_;
};

// A message as a serializer sees it: read into, or written from.
template <typename S, typename T>
using Field = std::conditional_t<S::kReading, T, const T>;

// --- the fields of every message, each written once for both sides ------------------------------

template <typename S>
void Serialize(S& s, Field<S, Pose>& p) {
    // The list holds pointers, so the same loop can read into the fields or write from them. Its
    // order is the wire order.
    for (auto* v : {&p.px, &p.py, &p.pz, &p.qx, &p.qy, &p.qz, &p.qw}) s.Finite(*v);
}

template <typename S>
void Serialize(S& s, Field<S, RegionFigures>& f) {
    s.I32(f.rooms);
    s.I32(f.players);
    s.I32(f.playersInRooms);
    s.I32(f.playersOnMaster);
    // The figures travel as signed numbers, so negative ones have to be refused here. How they add
    // up is not checked.
    s.Require(f.rooms >= 0 && f.players >= 0 && f.playersInRooms >= 0 && f.playersOnMaster >= 0);
}

template <typename S>
void Role(S& s, Field<S, ServerType>& role) {
    s.Enum(role);
    // GameServer has to stay the highest value: a role numbered above it would be written but
    // refused when read.
    s.Require(role <= ServerType::GameServer);
}

template <typename S>
void Serialize(S& s, Field<S, RegionEntry>& e) {
    s.Text(e.region, kName);
    s.Text(e.address, kAddress);
}

template <typename S>
void Serialize(S& s, Field<S, ListedPlayer>& p) {
    s.VarU32(p.actor);
    // Actor numbers start at 1.
    s.Require(p.actor != 0);
    s.Text(p.userId, kName);
    s.Text(p.nickname, kNickname);
}

template <typename S>
void Serialize(S& s, Field<S, ListedObject>& o) {
    s.VarU32(o.id);
    s.VarU32(o.owner);
    s.Text(o.templateName, kName);
    Serialize(s, o.pose);
}

// Messages without fields.
template <typename S, typename T>
requires std::is_empty_v<T>
void Serialize(S&, T&) {}

template <typename S>
void Serialize(S& s, Field<S, Hello>& m) {
    s.Text(m.appId, kName);
    s.Text(m.gameVersion, kName);
    Role(s, m.role);
    s.Text(m.region, kName);
    s.Text(m.userId, kName);
}

template <typename S>
void Serialize(S& s, Field<S, SetNickname>& m) {
    s.Text(m.nickname, kNickname);
}

template <typename S>
void Serialize(S& s, Field<S, JoinRandom>& m) {
    s.Text(m.scene, kName);
    s.U8(m.maxPlayers);
}

template <typename S>
void Serialize(S& s, Field<S, CreateRoom>& m) {
    // Any byte is accepted for maxPlayers here, 0 included.
    s.U8(m.options.maxPlayers);
    s.Bool(m.options.isVisible);
    s.Bool(m.options.isOpen);
    s.Text(m.options.name, kName);
    s.Text(m.scene, kName);
}

template <typename S>
void Serialize(S& s, Field<S, EnterRoom>& m) {
    s.Text(m.room, kName);
    s.Token(m.token);
    s.Text(m.nickname, kNickname);
}

template <typename S>
void Serialize(S& s, Field<S, SetRoomFlags>& m) {
    s.Bool(m.isOpen);
    s.Bool(m.isVisible);
}

template <typename S>
void Serialize(S& s, Field<S, CreateObject>& m) {
    s.VarU32(m.id);
    s.Text(m.templateName, kName);
    Serialize(s, m.pose);
}

template <typename S>
void Serialize(S& s, Field<S, DestroyObject>& m) {
    s.VarU32(m.id);
}

template <typename S>
void Serialize(S& s, Field<S, Ping>& m) {
    s.Finite(m.clientTime);
}

template <typename S>
void Serialize(S& s, Field<S, RaceProgress>& m) {
    s.VarU32(m.gates);
    s.Finite(m.time);
}

template <typename S>
void Serialize(S& s, Field<S, RaceProgressRelay>& m) {
    // The same two fields as RaceProgress, with the actor in front. A change to one layout does
    // not carry over to the other.
    s.VarU32(m.actor);
    s.Require(m.actor != 0);
    s.VarU32(m.gates);
    s.Finite(m.time);
}

template <typename S>
void Serialize(S& s, Field<S, Welcome>& m) {
    Role(s, m.role);
    s.Text(m.userId, kName);
    s.Finite(m.serverTime);
    Serialize(s, m.figures);
}

template <typename S>
void Serialize(S& s, Field<S, RegionList>& m) {
    // The smallest entry is two empty texts, each just its length byte.
    s.Count(m.regions, ListRule{2, 256});
    for (auto& e : m.regions) Serialize(s, e);
}

template <typename S>
void Serialize(S& s, Field<S, JoinGame>& m) {
    s.Text(m.address, kAddress);
    s.Text(m.room, kName);
    s.Token(m.token);
    s.Bool(m.created);
}

template <typename S>
void Serialize(S& s, Field<S, OperationFailed>& m) {
    // Any operation number is taken: a client passes over failures of operations it never made.
    s.Enum(m.operation);
    s.I16(m.code);
    s.Text(m.message, kFreeText);
}

template <typename S>
void Serialize(S& s, Field<S, Joined>& m) {
    s.VarU32(m.actor);
    s.Text(m.room, kName);
    s.U8(m.maxPlayers);
    s.Bool(m.isOpen);
    s.Bool(m.isVisible);
    s.U8(m.streamPhase);
    // A listed player takes at least 3 bytes, a listed object at least 31.
    s.Count(m.players, ListRule{3, 1024});
    for (auto& p : m.players) Serialize(s, p);
    // The 31 bytes are one each for id, owner and the length of an empty name, plus seven 4-byte
    // floats of pose: 3 + 28. A field added to ListedObject raises this number.
    s.Count(m.objects, ListRule{31, kMaxListedObjects});
    for (auto& o : m.objects) Serialize(s, o);
}

template <typename S>
void Serialize(S& s, Field<S, PlayerEntered>& m) {
    Serialize(s, m.player);
}

template <typename S>
void Serialize(S& s, Field<S, PlayerLeft>& m) {
    s.VarU32(m.actor);
}

template <typename S>
void Serialize(S& s, Field<S, PlayerChanged>& m) {
    s.VarU32(m.actor);
    s.Text(m.nickname, kNickname);
}

template <typename S>
void Serialize(S& s, Field<S, RoomChanged>& m) {
    s.Bool(m.isOpen);
    s.Bool(m.isVisible);
}

template <typename S>
void Serialize(S& s, Field<S, ObjectCreated>& m) {
    Serialize(s, m.object);
}

template <typename S>
void Serialize(S& s, Field<S, ObjectRemoved>& m) {
    s.VarU32(m.id);
}

template <typename S>
void Serialize(S& s, Field<S, RegionStats>& m) {
    Serialize(s, m.figures);
}

template <typename S>
void Serialize(S& s, Field<S, Pong>& m) {
    s.Finite(m.clientTime);
    s.Finite(m.serverTime);
}

template <typename S>
void Serialize(S& s, Field<S, Goodbye>& m) {
    s.I16(m.code);
    s.Text(m.message, kFreeText);
}

// --- messages as a whole ---------------------------------------------------------------------

// One type byte names one message on each side.
template <typename... Messages>
constexpr bool DistinctTypes(const std::variant<Messages...>*) {
    // Compares each pair of type bytes at compile time. Two alike would leave the later message
    // unreachable, since DecodeAlternative stops at the first match.
    const Type types[] = {Messages::kType...};
    for (std::size_t i = 0; i < sizeof...(Messages); ++i) {
        for (std::size_t j = i + 1; j < sizeof...(Messages); ++j) {
            if (types[i] == types[j]) return false;
        }
    }
    return true;
}
// The null pointer only carries the variant's type and is not followed. The two variants are
// checked apart, so a client message and a server message may share a byte.
static_assert(DistinctTypes(static_cast<const ClientMessage*>(nullptr)), "two client messages share a type");
static_assert(DistinctTypes(static_cast<const ServerMessage*>(nullptr)), "two server messages share a type");

// Writes the two header bytes that DecodeVariant reads back, type first, and then the fields of
// whichever alternative the variant holds.
template <typename Variant>
void EncodeVariant(const Variant& message, std::vector<std::uint8_t>& out) {
    ByteWriter w(out);
    std::visit(
        [&](const auto& m) {
            w.U8(static_cast<std::uint8_t>(std::decay_t<decltype(m)>::kType));
            w.U8(kProtocolVersion);
            Writer writer(w);
            Serialize(writer, m);
        },
        message);
}

// Tries each alternative of the variant whose type byte matches.
template <typename Variant, std::size_t I = 0>
std::optional<Variant> DecodeAlternative(Type type, ByteReader& r, Fault& fault) {
    // Past the last alternative, so no type matched. This has to be decided at compile time,
    // because variant_alternative_t does not compile for an index beyond the end.
    if constexpr (I == std::variant_size_v<Variant>) {
        fault = Fault::UnknownType;
        return std::nullopt;
    } else {
        using T = std::variant_alternative_t<I, Variant>;
        if (T::kType != type) return DecodeAlternative<Variant, I + 1>(type, r, fault);
        T m{};
        Reader reader(r, fault);
        Serialize(reader, m);
        if (!r.Ok()) {
            // A fault set by Reader says more and is kept. With None, the ByteReader failed by
            // itself, either on a value it does not accept or by running out of bytes.
            if (fault == Fault::None) fault = r.BadValue() ? Fault::BadValue : Fault::Truncated;
            return std::nullopt;
        }
        // Extra bytes are not skipped, so a field added to the end of a message makes older
        // readers refuse it.
        if (!r.AtEnd()) {
            fault = Fault::TrailingBytes;
            return std::nullopt;
        }
        return Variant{std::move(m)};
    }
}

template <typename Variant>
std::optional<Variant> DecodeVariant(std::span<const std::uint8_t> bytes, Fault& fault) {
    // Cleared first, because DecodeAlternative takes None to mean that Reader gave no reason of
    // its own.
    fault = Fault::None;
    if (bytes.size() > kMaxOperationBytes) {
        fault = Fault::Oversized;
        return std::nullopt;
    }
    ByteReader r(bytes);
    const auto type = static_cast<Type>(r.U8());
    const std::uint8_t version = r.U8();
    // Input of 0 or 1 bytes ends here, before the version is compared.
    if (!r.Ok()) {
        fault = Fault::Truncated;
        return std::nullopt;
    }
    // Checked before the type is looked up, so a message new in another version is reported as
    // WrongVersion and not as UnknownType.
    if (version != kProtocolVersion) {
        fault = Fault::WrongVersion;
        return std::nullopt;
    }
    return DecodeAlternative<Variant>(type, r, fault);
}

}  // namespace

// The names are string literals, so the pointer stays good for the whole run. The switch has no
// default; a value outside the enum falls through to "unknown".
const char* FaultName(Fault fault) {
    switch (fault) {
        case Fault::None:
            return "none";
        case Fault::Truncated:
            return "truncated";
        case Fault::Oversized:
            return "oversized";
        case Fault::UnknownType:
            return "unknown type";
        case Fault::WrongVersion:
            return "wrong version";
        case Fault::BadText:
            return "bad text";
        case Fault::BadCount:
            return "bad count";
        case Fault::BadValue:
            return "bad value";
        case Fault::TrailingBytes:
            return "trailing bytes";
    }
    return "unknown";
}

void Encode(const ClientMessage& message, std::vector<std::uint8_t>& out) { EncodeVariant(message, out); }
void Encode(const ServerMessage& message, std::vector<std::uint8_t>& out) { EncodeVariant(message, out); }

// The caller picks the function by who sent the bytes: a type byte has a meaning only within one
// direction.
std::optional<ClientMessage> DecodeClientMessage(std::span<const std::uint8_t> bytes, Fault& fault) {
    return DecodeVariant<ClientMessage>(bytes, fault);
}

std::optional<ServerMessage> DecodeServerMessage(std::span<const std::uint8_t> bytes, Fault& fault) {
    return DecodeVariant<ServerMessage>(bytes, fault);
}

// Stricter than decoding, which lets an empty nickname through: here at least one code point is
// needed. The upper limits are the same as in kNickname and have to change with it.
bool IsValidNickname(std::string_view nickname) {
    const auto points = Utf8CodePoints(nickname);
    return points && *points > 0 && *points <= kMaxNicknameCodePoints && nickname.size() <= kMaxNicknameBytes &&
           IsPrintableUtf8(nickname);
}

}  // namespace qd::msg

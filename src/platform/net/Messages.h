#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/net/SeatToken.h"
#include "platform/net/ServiceTypes.h"

// The records of the room protocol. Each message is [type u8][version u8] and then its fields,
// little-endian; strings carry a length byte; lists a count that must match the bytes.
namespace qd::msg {

enum class Type : std::uint8_t {
    // From clients.
    Hello = 1,
    GetRegions = 2,
    SetNickname = 3,
    JoinRandom = 4,
    CreateRoom = 5,
    EnterRoom = 6,
    LeaveRoom = 7,
    SetRoomFlags = 8,
    CreateObject = 9,
    DestroyObject = 10,
    GetRegionStats = 11,
    Ping = 12,
    StreamWrites = 13,
    RaceProgress = 14,
    // From servers.
    Welcome = 32,
    RegionList = 33,
    JoinGame = 34,
    OperationFailed = 35,
    Joined = 36,
    PlayerEntered = 37,
    PlayerLeft = 38,
    PlayerChanged = 39,
    RoomChanged = 40,
    ObjectCreated = 41,
    ObjectRemoved = 42,
    Left = 43,
    RegionStats = 44,
    Pong = 45,
    Goodbye = 46,
    StreamRelay = 47,
    RaceProgressRelay = 48,
};

// Return codes of failed operations and of a server's goodbye.
enum class Code : std::int16_t {
    NoRoomFound = 1,
    RoomFull = 2,
    RoomClosed = 3,
    RoomGone = 4,
    NotMasterClient = 5,
    NotAllowedHere = 6,
    WrongVersion = 7,
    UnknownApplication = 8,
    BadMessages = 9,
    DirectoryUnavailable = 10,
    AlreadyInRoom = 11,
    ServerShutdown = 12,
    RegionNotServed = 13,
    BadNickname = 14,
    TimedOut = 15,
    NameTaken = 16,        // a room of that name exists
    BadRoomOptions = 17,   // a size or a name the server does not make rooms of
    TooManyRequests = 18,  // a request is under way, or the sender holds all the places it may
};

struct Hello {
    static constexpr Type kType = Type::Hello;
    std::string appId;
    std::string gameVersion;
    ServerType role = ServerType::NameServer;
    std::string region;  // master and game roles
    std::string userId;  // empty: the server gives one
    bool operator==(const Hello&) const = default;
};
struct GetRegions {
    static constexpr Type kType = Type::GetRegions;
    bool operator==(const GetRegions&) const = default;
};
struct SetNickname {
    static constexpr Type kType = Type::SetNickname;
    std::string nickname;
    bool operator==(const SetNickname&) const = default;
};
// A random join finds only rooms of the joiner's scene and size.
struct JoinRandom {
    static constexpr Type kType = Type::JoinRandom;
    std::string scene;
    std::uint8_t maxPlayers = 0;
    bool operator==(const JoinRandom&) const = default;
};
struct CreateRoom {
    static constexpr Type kType = Type::CreateRoom;
    RoomOptions options;
    std::string scene;  // the map the room's players fly
    bool operator==(const CreateRoom&) const = default;
};
struct EnterRoom {
    static constexpr Type kType = Type::EnterRoom;
    std::string room;
    SeatToken token;
    std::string nickname;
    bool operator==(const EnterRoom&) const = default;
};
struct LeaveRoom {
    static constexpr Type kType = Type::LeaveRoom;
    bool operator==(const LeaveRoom&) const = default;
};
struct SetRoomFlags {
    static constexpr Type kType = Type::SetRoomFlags;
    bool isOpen = true;
    bool isVisible = true;
    bool operator==(const SetRoomFlags&) const = default;
};
struct CreateObject {
    static constexpr Type kType = Type::CreateObject;
    std::uint32_t id = 0;
    std::string templateName;
    Pose pose;
    bool operator==(const CreateObject&) const = default;
};
struct DestroyObject {
    static constexpr Type kType = Type::DestroyObject;
    std::uint32_t id = 0;
    bool operator==(const DestroyObject&) const = default;
};
struct GetRegionStats {
    static constexpr Type kType = Type::GetRegionStats;
    bool operator==(const GetRegionStats&) const = default;
};
struct Ping {
    static constexpr Type kType = Type::Ping;
    double clientTime = 0;
    bool operator==(const Ping&) const = default;
};

// A racer's gates passed since its start (0 is the start itself) and when, on the service clock.
// The server relays it to the room's other members; what it means is for them to judge.
struct RaceProgress {
    static constexpr Type kType = Type::RaceProgress;
    std::uint32_t gates = 0;
    double time = 0;
    bool operator==(const RaceProgress&) const = default;
};

struct Welcome {
    static constexpr Type kType = Type::Welcome;
    ServerType role = ServerType::NameServer;
    std::string userId;
    double serverTime = 0;
    RegionFigures figures;  // the master role's region; zero otherwise
    bool operator==(const Welcome&) const = default;
};
struct RegionEntry {
    std::string region;
    std::string address;
    bool operator==(const RegionEntry&) const = default;
};
struct RegionList {
    static constexpr Type kType = Type::RegionList;
    std::vector<RegionEntry> regions;
    bool operator==(const RegionList&) const = default;
};
struct JoinGame {
    static constexpr Type kType = Type::JoinGame;
    std::string address;  // the game server holding the room
    std::string room;
    SeatToken token;
    bool created = false;
    bool operator==(const JoinGame&) const = default;
};
struct OperationFailed {
    static constexpr Type kType = Type::OperationFailed;
    Type operation = Type::JoinRandom;
    std::int16_t code = 0;
    std::string message;
    bool operator==(const OperationFailed&) const = default;
};
struct ListedPlayer {
    std::uint32_t actor = 0;
    std::string userId;
    std::string nickname;
    bool operator==(const ListedPlayer&) const = default;
};
struct ListedObject {
    std::uint32_t id = 0;
    std::uint32_t owner = 0;
    std::string templateName;
    Pose pose;
    bool operator==(const ListedObject&) const = default;
};
struct Joined {
    static constexpr Type kType = Type::Joined;
    std::uint32_t actor = 0;
    std::string room;
    std::uint8_t maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    // Where in each serialisation interval the room's members write, in 256ths: members of one
    // room write together, different rooms at different moments.
    std::uint8_t streamPhase = 0;
    std::vector<ListedPlayer> players;  // ascending actor numbers, the joiner included
    std::vector<ListedObject> objects;
    bool operator==(const Joined&) const = default;
};
struct PlayerEntered {
    static constexpr Type kType = Type::PlayerEntered;
    ListedPlayer player;
    bool operator==(const PlayerEntered&) const = default;
};
struct PlayerLeft {
    static constexpr Type kType = Type::PlayerLeft;
    std::uint32_t actor = 0;
    bool operator==(const PlayerLeft&) const = default;
};
struct PlayerChanged {
    static constexpr Type kType = Type::PlayerChanged;
    std::uint32_t actor = 0;
    std::string nickname;
    bool operator==(const PlayerChanged&) const = default;
};
struct RoomChanged {
    static constexpr Type kType = Type::RoomChanged;
    bool isOpen = true;
    bool isVisible = true;
    bool operator==(const RoomChanged&) const = default;
};
struct ObjectCreated {
    static constexpr Type kType = Type::ObjectCreated;
    ListedObject object;
    bool operator==(const ObjectCreated&) const = default;
};
struct ObjectRemoved {
    static constexpr Type kType = Type::ObjectRemoved;
    std::uint32_t id = 0;
    bool operator==(const ObjectRemoved&) const = default;
};
struct Left {
    static constexpr Type kType = Type::Left;
    bool operator==(const Left&) const = default;
};
struct RegionStats {
    static constexpr Type kType = Type::RegionStats;
    RegionFigures figures;
    bool operator==(const RegionStats&) const = default;
};
struct Pong {
    static constexpr Type kType = Type::Pong;
    double clientTime = 0;
    double serverTime = 0;
    bool operator==(const Pong&) const = default;
};
struct Goodbye {
    static constexpr Type kType = Type::Goodbye;
    std::int16_t code = 0;
    std::string message;
    bool operator==(const Goodbye&) const = default;
};
// Another member's RaceProgress, with the actor the server knows it by.
struct RaceProgressRelay {
    static constexpr Type kType = Type::RaceProgressRelay;
    std::uint32_t actor = 0;
    std::uint32_t gates = 0;
    double time = 0;
    bool operator==(const RaceProgressRelay&) const = default;
};

// The table of the protocol. A message is added with four things: its struct here, carrying its
// number in Type as kType; its one Serialize in Messages.cpp, which both writes and reads its
// fields (a message without fields needs none); its entry in one of the two lists below; and its
// handler in the Dispatch of the side that receives it (RoomServer for a client's message,
// RoomClient for a server's), which does not compile until the handler is there.
using ClientMessage = std::variant<Hello, GetRegions, SetNickname, JoinRandom, CreateRoom, EnterRoom, LeaveRoom,
                                   SetRoomFlags, CreateObject, DestroyObject, GetRegionStats, Ping, RaceProgress>;
using ServerMessage =
    std::variant<Welcome, RegionList, JoinGame, OperationFailed, Joined, PlayerEntered, PlayerLeft, PlayerChanged,
                 RoomChanged, ObjectCreated, ObjectRemoved, Left, RegionStats, Pong, Goodbye, RaceProgressRelay>;

// Why a decoder turned bytes away.
enum class Fault {
    None,
    Truncated,
    Oversized,
    UnknownType,
    WrongVersion,
    BadText,   // not UTF-8, or too long for its field
    BadCount,  // a list count the bytes cannot hold
    BadValue,  // a value outside its range (a boolean of 7, a NaN position...)
    TrailingBytes,
};
const char* FaultName(Fault fault);

void Encode(const ClientMessage& message, std::vector<std::uint8_t>& out);
void Encode(const ServerMessage& message, std::vector<std::uint8_t>& out);

// Decoders trust nothing: every length and count is checked before it is used.
std::optional<ClientMessage> DecodeClientMessage(std::span<const std::uint8_t> bytes, Fault& fault);
std::optional<ServerMessage> DecodeServerMessage(std::span<const std::uint8_t> bytes, Fault& fault);

// One handler per message type, as an overload set: std::visit over it finds each type's own.
template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

namespace detail {
struct NotAMessage {};
template <typename Set, typename Variant>
struct HandlesEach;
template <typename Set, typename... Messages>
struct HandlesEach<Set, std::variant<Messages...>> : std::bool_constant<(std::is_invocable_v<Set&, Messages&> && ...)> {
};
}  // namespace detail

// Whether the handlers take every message of the variant, each by its own type: a handler that
// takes anything would also take a new message that nobody wrote a handler for.
template <typename Variant, typename... Handlers>
inline constexpr bool kHandlesEvery = detail::HandlesEach<Overloaded<Handlers...>, Variant>::value &&
                                      !std::is_invocable_v<Overloaded<Handlers...>&, detail::NotAMessage&>;

// Hands the message to the handler of its type; a type without one is a compile error.
template <typename Variant, typename... Handlers>
void Dispatch(Variant& message, Handlers&&... handlers) {
    using Set = Overloaded<std::decay_t<Handlers>...>;
    static_assert(kHandlesEvery<Variant, std::decay_t<Handlers>...>,
                  "every message type needs a handler of its own, and no handler may take anything");
    if constexpr (kHandlesEvery<Variant, std::decay_t<Handlers>...>) {
        std::visit(Set{std::forward<Handlers>(handlers)...}, message);
    }
}

// Whether a nickname may be used: printable UTF-8 within the limits, not empty.
bool IsValidNickname(std::string_view nickname);

}  // namespace qd::msg

#pragma once

#include <cstdint>
#include <string>

namespace qd {

// The three roles of one protocol. A connection plays one at a time.
enum class ServerType : std::uint8_t { NameServer = 0, MasterServer = 1, GameServer = 2 };

// Where the client is on its road from the name server to a room and back.
enum class ClientState {
    Disconnected,
    ConnectingToNameServer,
    ConnectedToNameServer,
    ConnectingToMasterServer,
    ConnectedToMasterServer,  // ready for operations
    Joining,                  // a random join or a creation is under way
    ConnectingToGameServer,
    Joined,
    Leaving,
    Disconnecting,
};

enum class DisconnectCause {
    None,
    ClientRequest,      // Disconnect() was called
    ServerUnreachable,  // the connection could not be made in time
    Timeout,            // the server fell silent
    RejectedByServer,   // wrong version, bad application id, too many bad messages...
    ServerClosed,       // the server went away cleanly
    RegionNotServed,    // the name server lists no such region
};

struct Pose {
    float px = 0, py = 0, pz = 0;
    float qx = 0, qy = 0, qz = 0, qw = 1;
    bool operator==(const Pose&) const = default;
};

// A member of a room. Actor numbers start at 1 and are never reused within a room.
struct Player {
    int actorNumber = 0;
    std::string userId;
    std::string nickname;
    bool isLocal = false;
};

struct RoomOptions {
    std::uint8_t maxPlayers = 0;  // 0: no limit of our own
    bool isVisible = true;
    bool isOpen = true;
    std::string name;  // empty: the service chooses one
    bool operator==(const RoomOptions&) const = default;
};

struct RoomInfo {
    std::string name;
    int playerCount = 0;
    std::uint8_t maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
};

// How busy a region is, as its master server reports it.
struct RegionFigures {
    std::int32_t rooms = 0;
    std::int32_t players = 0;  // connected to the region, in rooms or not
    std::int32_t playersInRooms = 0;
    std::int32_t playersOnMaster = 0;  // on the master server and in no room
    bool operator==(const RegionFigures&) const = default;
};

// A networked object as every member of the room sees it.
struct NetworkedObject {
    std::uint32_t id = 0;  // unique in the room
    std::string templateName;
    Pose pose;  // where it was created
    int ownerActor = 0;
    bool isMine = false;
};

// What a stream read is told besides the values.
struct MessageInfo {
    double sentServerTime = 0;  // the sender's service clock when it wrote
    int senderActor = 0;
};

}  // namespace qd

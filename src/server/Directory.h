#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/Messages.h"
#include "platform/net/SeatToken.h"
#include "platform/net/ServiceTypes.h"

namespace qd {

// What one server process counts in one of its regions, published with every heartbeat.
struct RegionCounts {
    std::string region;
    std::int32_t rooms = 0;
    std::int32_t playersOnMaster = 0;
    std::int32_t playersInRooms = 0;
};

// A seat held for a player on its way from a master server to the game server of a room.
struct Reservation {
    std::string room;
    std::string address;  // the game server holding the room
    SeatToken token;
};

struct DirectoryRoom {
    std::string region;
    std::string scene;  // random joins are matched on the region, the scene and the size
    std::string name;
    std::uint8_t maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    std::string address;  // the game server holding it
};

// A random join's wish.
struct SeatRequest {
    std::string region;
    std::string scene;
    std::uint8_t maxPlayers = 0;  // 0: any size
    std::string userId;
};

// Where a region's server processes find each other's rooms. Seats are counted as members plus
// reservations not yet claimed, and every change of the count is one atomic step, so two joins
// racing for the last seat never both get it. Open rooms with a free seat are indexed by region,
// scene and size, so that a random join costs the same among a hundred thousand rooms as among
// ten. A process that stops sending heartbeats goes from the directory with its rooms.
//
// Nothing here makes the server wait: an answer comes through its callback, either before the
// call returns or from Poll(), on the server's thread. A directory that cannot be reached
// answers joins with DirectoryUnavailable at once.
class Directory {
public:
    using ReserveDone = std::function<void(std::optional<Reservation> seat, msg::Code failure)>;
    using ClaimDone = std::function<void(std::optional<std::string> userId)>;

    virtual ~Directory() = default;

    // At start-up: false when the directory cannot be reached.
    virtual bool Register(const std::string& address, const std::vector<std::string>& regions) = 0;
    virtual void Heartbeat(const std::vector<RegionCounts>& counts) = 0;
    // At shutdown; waits a little for the directory at most.
    virtual void Unregister() = 0;

    // What the last heartbeat learnt of the other processes: a master server for each region they
    // serve, and their part of a region's figures.
    virtual std::vector<msg::RegionEntry> Regions() = 0;
    virtual RegionFigures Figures(const std::string& region) = 0;

    // Publishes a room this process holds and holds its creator's seat, in one step; fails with
    // NameTaken when the name is in use anywhere.
    virtual void CreateRoom(const DirectoryRoom& room, const std::string& userId, ReserveDone done) = 0;
    virtual void RemoveRoom(const std::string& room) = 0;
    virtual void SetFlags(const std::string& room, bool isOpen, bool isVisible) = 0;
    // The oldest open, visible room of the region, scene and size with a free seat, its seat now
    // held for the user.
    virtual void ReserveRandom(const SeatRequest& request, ReserveDone done) = 0;
    // Gives back a seat that was held and not taken.
    virtual void Release(const std::string& room, const SeatToken& token) = 0;
    // Turns a reservation into a member; gives the user id it was made for.
    virtual void Claim(const std::string& room, const SeatToken& token, ClaimDone done) = 0;
    // The same for a reservation this process made and has seen taken: the directory counts one
    // more member, and nobody waits for it.
    virtual void ClaimHeld(const std::string& room, const SeatToken& token) {
        Claim(room, token, [](std::optional<std::string>) {});
    }
    virtual void MemberLeft(const std::string& room) = 0;

    // Runs the answers that came in since the last call.
    virtual void Poll() {}
    // Whether answers are awaited, so that the server does not sleep long.
    virtual bool Waiting() const { return false; }
};

}  // namespace qd

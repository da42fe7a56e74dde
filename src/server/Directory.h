#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/Messages.h"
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
    std::uint64_t token = 0;
};

struct DirectoryRoom {
    std::string region;
    std::string name;
    std::uint8_t maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
};

// Where a region's server processes find each other's rooms. Seats are counted as members plus
// reservations not yet claimed, and every change of the count is one atomic step, so two joins
// racing for the last seat never both get it. A process that stops sending heartbeats goes from
// the directory with its rooms.
class Directory {
public:
    virtual ~Directory() = default;

    // False when the directory cannot be reached; the process then serves nobody new.
    virtual bool Register(const std::string& address, const std::vector<std::string>& regions) = 0;
    virtual void Heartbeat(const std::vector<RegionCounts>& counts) = 0;
    virtual void Unregister() = 0;

    // One master server address for each region served by a live process.
    virtual std::vector<msg::RegionEntry> Regions() = 0;
    virtual RegionFigures Figures(const std::string& region) = 0;

    virtual bool AddRoom(const DirectoryRoom& room) = 0;
    virtual void RemoveRoom(const std::string& room) = 0;
    virtual void SetFlags(const std::string& room, bool isOpen, bool isVisible) = 0;
    // The oldest open, visible room of the region with a free seat, its seat now held.
    virtual std::optional<Reservation> ReserveRandom(const std::string& region, const std::string& userId,
                                                     msg::Code& failure) = 0;
    // A seat in a named room (the creator's own).
    virtual std::optional<Reservation> ReserveSeat(const std::string& room, const std::string& userId,
                                                   msg::Code& failure) = 0;
    // Turns a reservation into a member; gives the user id it was made for.
    virtual std::optional<std::string> Claim(const std::string& room, std::uint64_t token) = 0;
    virtual void MemberLeft(const std::string& room) = 0;
};

}  // namespace qd

#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/net/Clock.h"
#include "server/Directory.h"

namespace qd {

// The directory of one machine, kept in memory. Several servers in one process may share it
// (tests do): each takes its own Handle. Every answer is given before the call returns.
class MemoryDirectory {
public:
    explicit MemoryDirectory(const Clock& clock, double reservationSeconds = 10, double processTimeout = 0);
    // A process timeout of 0 keeps a process until it unregisters: in one process nobody can
    // die alone.

    class Handle;
    // A view of the directory as one server process sees it.
    std::unique_ptr<Directory> Join();

    // What it keeps, to show that it all goes when the rooms go.
    struct Held {
        std::size_t rooms = 0;
        std::size_t indexedRooms = 0;
        std::size_t indexKeys = 0;
        std::size_t reservations = 0;
    };
    Held Holding();

private:
    struct Pending {
        SeatToken token;
        std::string userId;
        double expires = 0;
    };
    struct Room {
        DirectoryRoom info;
        int process = 0;
        std::uint64_t order = 0;
        int members = 0;
        std::vector<Pending> pending;
        double nextExpiry = -1;  // the earliest reservation's, while any is held
        bool indexed = false;
    };
    struct Process {
        std::string address;
        std::vector<std::string> regions;
        std::vector<RegionCounts> counts;
        std::unordered_set<std::string> rooms;
        double lastBeat = 0;
        bool live = false;
    };
    using IndexKey = std::tuple<std::string, std::string, std::uint8_t>;  // region, scene, size
    using Queue = std::set<std::pair<std::uint64_t, std::string>>;        // rooms by age

    bool Alive(const Process& p) const;
    void SweepProcesses();
    void DropRoom(const std::string& name);
    void ExpireDue();
    void Expire(const std::string& name, Room& room);
    // Puts the room into the index of open rooms with a free seat, or takes it out.
    void Reindex(const std::string& name, Room& room);
    int Seats(const Room& room) const { return room.members + static_cast<int>(room.pending.size()); }
    std::optional<Reservation> Hold(Room& room, const std::string& name, const std::string& userId, msg::Code& failure);
    std::optional<Reservation> ReserveRandom(const SeatRequest& request, msg::Code& failure);

    const Clock& clock_;
    double reservationSeconds_;
    double processTimeout_;
    std::mutex mutex_;
    std::map<int, Process> processes_;
    std::unordered_map<std::string, Room> rooms_;
    std::map<IndexKey, Queue> open_;
    std::set<std::pair<double, std::string>> expiries_;
    int nextProcess_ = 1;
    std::uint64_t nextOrder_ = 1;
};

}  // namespace qd

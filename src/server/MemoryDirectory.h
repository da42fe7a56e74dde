#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "platform/net/Clock.h"
#include "server/Directory.h"

namespace qd {

// The directory of one machine, kept in memory. Several servers in one process may share it
// (tests do): each takes its own Handle.
class MemoryDirectory {
public:
    explicit MemoryDirectory(const Clock& clock, double reservationSeconds = 10, double processTimeout = 0);
    // A process timeout of 0 keeps a process until it unregisters: in one process nobody can
    // die alone.

    class Handle;
    // A view of the directory as one server process sees it.
    std::unique_ptr<Directory> Join();

private:
    struct Pending {
        std::uint64_t token = 0;
        std::string userId;
        double expires = 0;
    };
    struct Room {
        DirectoryRoom info;
        int process = 0;
        std::uint64_t order = 0;
        int members = 0;
        std::vector<Pending> pending;
    };
    struct Process {
        std::string address;
        std::vector<std::string> regions;
        std::vector<RegionCounts> counts;
        double lastBeat = 0;
        bool live = false;
    };

    bool Alive(const Process& p) const;
    void Sweep();
    void Expire(Room& room);
    std::optional<Reservation> Hold(Room& room, const std::string& userId, msg::Code& failure);

    const Clock& clock_;
    double reservationSeconds_;
    double processTimeout_;
    std::mutex mutex_;
    std::map<int, Process> processes_;
    std::map<std::string, Room> rooms_;
    std::mt19937_64 tokens_{std::random_device{}()};
    int nextProcess_ = 1;
    std::uint64_t nextOrder_ = 1;
};

}  // namespace qd

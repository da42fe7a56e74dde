/*
 * Keeps processes, rooms and held seats in maps under one mutex, which each Handle operation takes
 * for its whole length, so counting seats and holding one cannot be split. A Handle carries little
 * more than its process id; everything else is shared through the directory, which must outlive
 * it. A seat goes from pending to member by Hold and then Claim, and MemberLeft gives it back. The
 * private helpers expect the mutex to be held already and must not lock it again.
 */
#include "server/MemoryDirectory.h"

#include <algorithm>
#include <memory>

namespace qd {

class MemoryDirectory::Handle : public Directory {
public:
    explicit Handle(MemoryDirectory& d) : d_(d) {}
    ~Handle() override { Unregister(); }

    bool Register(const std::string& address, const std::vector<std::string>& regions) override {
        std::lock_guard lock(d_.mutex_);
        // The id is drawn once and kept, so registering again after Unregister brings back the
        // same process number with a fresh entry.
        if (!id_) id_ = d_.nextProcess_++;
        auto& p = d_.processes_[id_];
        p.address = address;
        p.regions = regions;
        p.lastBeat = d_.clock_.Now();
        p.live = true;
        return true;
    }
    void Heartbeat(const std::vector<RegionCounts>& counts) override {
        std::lock_guard lock(d_.mutex_);
        const auto it = d_.processes_.find(id_);
        if (it == d_.processes_.end()) return;
        it->second.counts = counts;
        // Renewed before the sweep, or a late process would sweep itself and its rooms away.
        it->second.lastBeat = d_.clock_.Now();
        d_.Sweep();
    }
    // Sweep then erases the entry and the rooms it owned. A second call, such as the destructor's,
    // finds no entry and changes nothing.
    void Unregister() override {
        std::lock_guard lock(d_.mutex_);
        if (const auto it = d_.processes_.find(id_); it != d_.processes_.end()) it->second.live = false;
        d_.Sweep();
    }
    std::vector<msg::RegionEntry> Regions() override {
        std::lock_guard lock(d_.mutex_);
        std::vector<msg::RegionEntry> out;
        for (const auto& [id, p] : d_.processes_) {
            if (!d_.Alive(p)) continue;
            for (const auto& region : p.regions) {
                // The lowest process id serving a region gives its address, as the map is walked
                // in id order.
                const bool listed = std::any_of(out.begin(), out.end(), [&](const auto& e) { return e.region == region; });
                if (!listed) out.push_back({region, p.address});
            }
        }
        return out;
    }
    RegionFigures Figures(const std::string& region) override {
        std::lock_guard lock(d_.mutex_);
        RegionFigures f;
        for (const auto& [id, p] : d_.processes_) {
            if (!d_.Alive(p)) continue;
            for (const auto& c : p.counts) {
                if (c.region != region) continue;
                f.rooms += c.rooms;
                f.playersInRooms += c.playersInRooms;
                f.playersOnMaster += c.playersOnMaster;
            }
        }
        f.players = f.playersInRooms + f.playersOnMaster;
        return f;
    }
    bool AddRoom(const DirectoryRoom& room) override {
        std::lock_guard lock(d_.mutex_);
        if (d_.rooms_.count(room.name)) return false;
        // The order number only grows, so a smaller one means an older room; the map itself is
        // sorted by name and says nothing of age.
        d_.rooms_[room.name] = Room{room, id_, d_.nextOrder_++, 0, {}};
        return true;
    }
    void RemoveRoom(const std::string& room) override {
        std::lock_guard lock(d_.mutex_);
        d_.rooms_.erase(room);
    }
    void SetFlags(const std::string& room, bool isOpen, bool isVisible) override {
        std::lock_guard lock(d_.mutex_);
        if (const auto it = d_.rooms_.find(room); it != d_.rooms_.end()) {
            it->second.info.isOpen = isOpen;
            it->second.info.isVisible = isVisible;
        }
    }
    std::optional<Reservation> ReserveRandom(const std::string& region, const std::string& userId,
                                             msg::Code& failure) override {
        std::lock_guard lock(d_.mutex_);
        Room* oldest = nullptr;
        msg::Code ignored = msg::Code::NoRoomFound;
        for (auto& [name, room] : d_.rooms_) {
            if (room.info.region != region || !room.info.isOpen || !room.info.isVisible) continue;
            // Younger rooms than the best so far are passed over before the costlier seat count.
            if (oldest && room.order > oldest->order) continue;
            d_.Expire(room);
            // Pending seats count as taken: with a maximum of 4, 3 members and 1 pending make a
            // full room. A maximum of 0 means no limit.
            if (room.info.maxPlayers && room.members + static_cast<int>(room.pending.size()) >= room.info.maxPlayers) continue;
            oldest = &room;
        }
        if (!oldest) {
            failure = msg::Code::NoRoomFound;
            return std::nullopt;
        }
        // Hold repeats the open and seat tests just passed under the same lock, so its failure
        // code is not needed.
        return d_.Hold(*oldest, userId, ignored);
    }
    std::optional<Reservation> ReserveSeat(const std::string& room, const std::string& userId,
                                           msg::Code& failure) override {
        std::lock_guard lock(d_.mutex_);
        const auto it = d_.rooms_.find(room);
        if (it == d_.rooms_.end()) {
            failure = msg::Code::RoomGone;
            return std::nullopt;
        }
        d_.Expire(it->second);
        return d_.Hold(it->second, userId, failure);
    }
    std::optional<std::string> Claim(const std::string& room, std::uint64_t token) override {
        std::lock_guard lock(d_.mutex_);
        const auto it = d_.rooms_.find(room);
        if (it == d_.rooms_.end()) return std::nullopt;
        auto& pending = it->second.pending;
        const auto held = std::find_if(pending.begin(), pending.end(), [&](const Pending& p) { return p.token == token; });
        // A token works once and up to its expiry: held at 100 for 10 seconds, it is still good at
        // 110 but not after.
        if (held == pending.end() || held->expires < d_.clock_.Now()) return std::nullopt;
        std::string userId = held->userId;
        pending.erase(held);
        ++it->second.members;
        return userId;
    }
    void MemberLeft(const std::string& room) override {
        std::lock_guard lock(d_.mutex_);
        // The count stops at zero, and a room already removed is ignored.
        if (const auto it = d_.rooms_.find(room); it != d_.rooms_.end() && it->second.members > 0) --it->second.members;
    }

private:
    MemoryDirectory& d_;
    int id_ = 0;
};

MemoryDirectory::MemoryDirectory(const Clock& clock, double reservationSeconds, double processTimeout)
    : clock_(clock), reservationSeconds_(reservationSeconds), processTimeout_(processTimeout) {}

std::unique_ptr<Directory> MemoryDirectory::Join() { return std::make_unique<Handle>(*this); }

// With a timeout of 5 and a last beat at 10, a process is alive at 14.9 and gone at 15. A timeout
// of 0 or less leaves only the live flag to decide.
bool MemoryDirectory::Alive(const Process& p) const {
    return p.live && (processTimeout_ <= 0 || clock_.Now() - p.lastBeat < processTimeout_);
}

// Drops each room whose process is dead or no longer listed, then the dead processes themselves.
void MemoryDirectory::Sweep() {
    std::erase_if(rooms_, [&](const auto& entry) {
        const auto p = processes_.find(entry.second.process);
        return p == processes_.end() || !Alive(p->second);
    });
    std::erase_if(processes_, [&](const auto& entry) { return !Alive(entry.second); });
}

void MemoryDirectory::Expire(Room& room) {
    const double now = clock_.Now();
    std::erase_if(room.pending, [&](const Pending& p) { return p.expires < now; });
}

// Call Expire first, or seats nobody came for still count against the maximum. Visibility is not
// tested here, so a hidden room can still be joined by name.
std::optional<Reservation> MemoryDirectory::Hold(Room& room, const std::string& userId, msg::Code& failure) {
    if (!room.info.isOpen) {
        failure = msg::Code::RoomClosed;
        return std::nullopt;
    }
    if (room.info.maxPlayers && room.members + static_cast<int>(room.pending.size()) >= room.info.maxPlayers) {
        failure = msg::Code::RoomFull;
        return std::nullopt;
    }
    // Zero is the value of an empty Reservation, so it is never handed out as a token.
    std::uint64_t token = 0;
    while (token == 0) token = tokens_();
    room.pending.push_back({token, userId, clock_.Now() + reservationSeconds_});
    const auto process = processes_.find(room.process);
    return Reservation{room.info.name, process == processes_.end() ? std::string() : process->second.address, token};
}

}  // namespace qd

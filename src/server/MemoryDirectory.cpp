/*
 * Keeps rooms, the seats held in them and the processes that run them in maps behind one mutex,
 * and gives random requests a seat in the oldest fitting room. A Handle acts for one process: it
 * takes the lock, calls the directory's private methods, which expect the lock to be held, and
 * runs seat callbacks after letting go. A seat starts as a pending reservation with a token, then
 * becomes a member through Claim or ends by Release or expiry. Whatever changes seats or flags
 * must call Reindex, since random requests look only at the index.
 */
#include "server/MemoryDirectory.h"

#include <algorithm>
#include <memory>

namespace qd {

// Holds a reference to the directory and locks its mutex even while being destroyed, so the
// directory must outlive its handles.
class MemoryDirectory::Handle : public Directory {
public:
    explicit Handle(MemoryDirectory& d) : d_(d) {}
    ~Handle() override { Unregister(); }

    bool Register(const std::string& address, const std::vector<std::string>& regions) override {
        std::lock_guard lock(d_.mutex_);
        // The id is given once and kept when registering again, even after a sweep removed the
        // process. Ids start at 1, so a handle that never registered has id 0 and matches no
        // process.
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
        // A process already swept cannot come back by a heartbeat; it has to register again, and
        // its rooms are gone.
        if (it == d_.processes_.end()) return;
        it->second.counts = counts;
        // The beat is written before the sweep, so that a late heartbeat does not sweep its own
        // process away.
        it->second.lastBeat = d_.clock_.Now();
        d_.SweepProcesses();
    }
    void Unregister() override {
        std::lock_guard lock(d_.mutex_);
        // Once marked not live, the process is removed by the sweep together with its rooms. A
        // second call, such as the destructor's, finds nothing to mark.
        if (const auto it = d_.processes_.find(id_); it != d_.processes_.end()) it->second.live = false;
        d_.SweepProcesses();
    }
    std::vector<msg::RegionEntry> Regions() override {
        std::lock_guard lock(d_.mutex_);
        std::vector<msg::RegionEntry> out;
        for (const auto& [id, p] : d_.processes_) {
            // The caller's own process is left out, here and in Figures.
            if (id == id_ || !d_.Alive(p)) continue;
            for (const auto& region : p.regions) {
                const bool listed =
                    std::any_of(out.begin(), out.end(), [&](const auto& e) { return e.region == region; });
                // Processes are walked by id, so when several serve a region, the address listed
                // is that of the one with the lowest id.
                if (!listed) out.push_back({region, p.address});
            }
        }
        return out;
    }
    RegionFigures Figures(const std::string& region) override {
        std::lock_guard lock(d_.mutex_);
        RegionFigures f;
        for (const auto& [id, p] : d_.processes_) {
            if (id == id_ || !d_.Alive(p)) continue;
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
    void CreateRoom(const DirectoryRoom& room, const std::string& userId, ReserveDone done) override {
        std::optional<Reservation> seat;
        msg::Code failure = msg::Code::NameTaken;
        {
            std::lock_guard lock(d_.mutex_);
            // Overdue seats go first, so that the index is up to date before the new room joins
            // it.
            d_.ExpireDue();
            const auto process = d_.processes_.find(id_);
            if (process == d_.processes_.end() || !d_.Alive(process->second)) {
                failure = msg::Code::DirectoryUnavailable;
            } else if (!d_.rooms_.count(room.name)) {
                Room& r = d_.rooms_[room.name];
                r.info = room;
                if (r.info.address.empty()) r.info.address = process->second.address;
                r.process = id_;
                // Rising numbers stand for age: the index sorts by them, which is what makes
                // random requests fill the oldest room first.
                r.order = d_.nextOrder_++;
                process->second.rooms.insert(room.name);
                // The creator's place is held even in a room made closed.
                const bool open = r.info.isOpen;
                // Hold refuses closed rooms, so the room is open for the length of this call. Hold
                // may index it meanwhile; the Reindex after the flag is restored takes it out
                // again, and the lock keeps others from seeing the step between.
                r.info.isOpen = true;
                seat = d_.Hold(r, room.name, userId, failure);
                r.info.isOpen = open;
                d_.Reindex(room.name, r);
            }
        }
        // Called without the lock: the mutex is not recursive, so a callback that used the
        // directory again would otherwise lock it twice.
        done(std::move(seat), failure);
    }
    void RemoveRoom(const std::string& room) override {
        std::lock_guard lock(d_.mutex_);
        d_.DropRoom(room);
    }
    void SetFlags(const std::string& room, bool isOpen, bool isVisible) override {
        std::lock_guard lock(d_.mutex_);
        if (const auto it = d_.rooms_.find(room); it != d_.rooms_.end()) {
            it->second.info.isOpen = isOpen;
            it->second.info.isVisible = isVisible;
            d_.Reindex(room, it->second);
        }
    }
    void ReserveRandom(const SeatRequest& request, ReserveDone done) override {
        std::optional<Reservation> seat;
        msg::Code failure = msg::Code::NoRoomFound;
        {
            std::lock_guard lock(d_.mutex_);
            seat = d_.ReserveRandom(request, failure);
        }
        done(std::move(seat), failure);
    }
    void Release(const std::string& room, const SeatToken& token) override {
        std::lock_guard lock(d_.mutex_);
        const auto it = d_.rooms_.find(room);
        if (it == d_.rooms_.end()) return;
        auto& pending = it->second.pending;
        // Every held seat is looked at, so the time taken tells nothing of the token.
        std::size_t match = pending.size();
        for (std::size_t i = 0; i < pending.size(); ++i) {
            if (pending[i].token == token) match = i;
        }
        if (match == pending.size()) return;
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(match));
        // The released seat may have been the earliest to expire, so the room's expiry is worked
        // out anew. Reindex follows because a full room may now have a place.
        d_.Expire(room, it->second);
        d_.Reindex(room, it->second);
    }
    void Claim(const std::string& room, const SeatToken& token, ClaimDone done) override {
        std::optional<std::string> userId;
        {
            std::lock_guard lock(d_.mutex_);
            d_.ExpireDue();
            if (const auto it = d_.rooms_.find(room); it != d_.rooms_.end()) {
                auto& pending = it->second.pending;
                std::size_t match = pending.size();
                for (std::size_t i = 0; i < pending.size(); ++i) {
                    if (pending[i].token == token) match = i;
                }
                // The time is checked again because the clock may have moved on since ExpireDue. A
                // seat is still good at the very moment it expires, as in Expire.
                if (match < pending.size() && pending[match].expires >= d_.clock_.Now()) {
                    userId = pending[match].userId;
                    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(match));
                    // A pending seat turns into a member, so the room's total stays the same: 2
                    // members and 2 pending become 3 and 1, and a room for 4 remains full
                    // throughout.
                    ++it->second.members;
                    d_.Expire(room, it->second);
                    d_.Reindex(room, it->second);
                }
            }
        }
        done(std::move(userId));
    }
    void MemberLeft(const std::string& room) override {
        std::lock_guard lock(d_.mutex_);
        // The count stops at 0, so a leave without a matching claim cannot make it negative and
        // free more seats than the room has.
        if (const auto it = d_.rooms_.find(room); it != d_.rooms_.end() && it->second.members > 0) {
            --it->second.members;
            d_.Reindex(room, it->second);
        }
    }

private:
    MemoryDirectory& d_;
    int id_ = 0;
};

MemoryDirectory::MemoryDirectory(const Clock& clock, double reservationSeconds, double processTimeout)
    : clock_(clock), reservationSeconds_(reservationSeconds), processTimeout_(processTimeout) {}

std::unique_ptr<Directory> MemoryDirectory::Join() { return std::make_unique<Handle>(*this); }

// Counts what is stored at this moment. Nothing is expired first, so overdue reservations that no
// call has cleared yet are included.
MemoryDirectory::Held MemoryDirectory::Holding() {
    std::lock_guard lock(mutex_);
    Held held;
    held.rooms = rooms_.size();
    held.indexKeys = open_.size();
    for (const auto& [key, queue] : open_) held.indexedRooms += queue.size();
    for (const auto& [name, room] : rooms_) held.reservations += room.pending.size();
    return held;
}

// With a timeout of 5, a process last heard at 10 is alive at 14.9 and no longer at 15. With 0
// only the live mark counts.
bool MemoryDirectory::Alive(const Process& p) const {
    return p.live && (processTimeout_ <= 0 || clock_.Now() - p.lastBeat < processTimeout_);
}

void MemoryDirectory::SweepProcesses() {
    for (auto it = processes_.begin(); it != processes_.end();) {
        if (Alive(it->second)) {
            ++it;
            continue;
        }
        // The names are moved out and the process erased before any room is dropped: DropRoom
        // erases each name from its process's set, which would otherwise be the set this loop is
        // walking.
        const auto rooms = std::move(it->second.rooms);
        it = processes_.erase(it);
        for (const auto& name : rooms) DropRoom(name);
    }
}

void MemoryDirectory::DropRoom(const std::string& name) {
    const auto it = rooms_.find(name);
    if (it == rooms_.end()) return;
    Room& room = it->second;
    // Closing the room makes Reindex take it out of the index. The index and expiry entries are
    // found through the room's own fields, so the room itself is erased last.
    room.info.isOpen = false;
    Reindex(name, room);
    if (room.nextExpiry >= 0) expiries_.erase({room.nextExpiry, name});
    if (const auto p = processes_.find(room.process); p != processes_.end()) p->second.rooms.erase(name);
    rooms_.erase(it);
}

void MemoryDirectory::ExpireDue() {
    const double now = clock_.Now();
    while (!expiries_.empty() && expiries_.begin()->first < now) {
        // A copy, because Expire erases the entry this name comes from. Expire then puts the room
        // back only under a time not yet past, which lets the loop end.
        const std::string name = expiries_.begin()->second;
        const auto it = rooms_.find(name);
        if (it == rooms_.end()) {
            expiries_.erase(expiries_.begin());
            continue;
        }
        Expire(name, it->second);
        Reindex(name, it->second);
    }
}

// Drops overdue seats and files the room under its next expiry, so each room has at most one entry
// in `expiries_`. With seats due at 12, 15 and 18, a call at 13 drops the first and files the room
// under 15. The index is left to the caller.
void MemoryDirectory::Expire(const std::string& name, Room& room) {
    const double now = clock_.Now();
    std::erase_if(room.pending, [&](const Pending& p) { return p.expires < now; });
    // The entry is found by its exact old time, so it must go before nextExpiry is overwritten.
    if (room.nextExpiry >= 0) expiries_.erase({room.nextExpiry, name});
    room.nextExpiry = -1;
    if (room.pending.empty()) return;
    room.nextExpiry = room.pending.front().expires;
    for (const auto& p : room.pending) room.nextExpiry = std::min(room.nextExpiry, p.expires);
    expiries_.insert({room.nextExpiry, name});
}

void MemoryDirectory::Reindex(const std::string& name, Room& room) {
    const auto process = processes_.find(room.process);
    // A size of 0 means no limit.
    const bool free = room.info.maxPlayers == 0 || Seats(room) < room.info.maxPlayers;
    // Looks at the live mark and not at the timeout, so rooms of a silent process stay indexed
    // until a sweep; ReserveRandom checks for that.
    const bool wanted =
        room.info.isOpen && room.info.isVisible && free && process != processes_.end() && process->second.live;
    if (wanted == room.indexed) return;
    // The key is built from the room's present region, scene and size, so these must not change
    // while it is indexed, or its entry would not be found again.
    const IndexKey key{room.info.region, room.info.scene, room.info.maxPlayers};
    if (wanted) {
        open_[key].insert({room.order, name});
    } else if (const auto it = open_.find(key); it != open_.end()) {
        it->second.erase({room.order, name});
        // Empty queues are removed because ReserveRandom reads the first room of each queue
        // without checking.
        if (it->second.empty()) open_.erase(it);
    }
    room.indexed = wanted;
}

std::optional<Reservation> MemoryDirectory::Hold(Room& room, const std::string& name, const std::string& userId,
                                                 msg::Code& failure) {
    if (!room.info.isOpen) {
        failure = msg::Code::RoomClosed;
        return std::nullopt;
    }
    if (room.info.maxPlayers && Seats(room) >= room.info.maxPlayers) {
        failure = msg::Code::RoomFull;
        return std::nullopt;
    }
    const SeatToken token = SeatToken::Random();
    room.pending.push_back({token, userId, clock_.Now() + reservationSeconds_});
    // All reservations last equally long, so a new one is not due before those already held, and
    // the room's expiry needs setting only when there was none.
    if (room.nextExpiry < 0) {
        room.nextExpiry = room.pending.back().expires;
        expiries_.insert({room.nextExpiry, name});
    }
    Reindex(name, room);
    return Reservation{name, room.info.address, token};
}

std::optional<Reservation> MemoryDirectory::ReserveRandom(const SeatRequest& request, msg::Code& failure) {
    ExpireDue();
    // The second round is for the case that the first one met a silent process and swept it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The oldest head among the queues of the scene's sizes (one queue when a size is asked).
        const Queue* best = nullptr;
        // Keys sort by region, scene, then size, so 0 starts at the scene's first queue and goes
        // through all sizes. If the size 4 queue starts with room number 7 and the size 8 queue
        // with number 3, the latter is chosen.
        const std::uint8_t lowest = request.maxPlayers;
        for (auto it = open_.lower_bound(IndexKey{request.region, request.scene, lowest});
             it != open_.end() && std::get<0>(it->first) == request.region && std::get<1>(it->first) == request.scene;
             ++it) {
            if (request.maxPlayers != 0 && std::get<2>(it->first) != request.maxPlayers) break;
            if (!best || it->second.begin()->first < best->begin()->first) best = &it->second;
        }
        if (!best) break;
        // A copy, because Hold may fill the room, and Reindex then erases the index entry that
        // holds the name.
        const std::string name = best->begin()->second;
        Room& room = rooms_.at(name);
        const auto process = processes_.find(room.process);
        if (process == processes_.end() || !Alive(process->second)) {
            // A process that fell silent since the last sweep: its rooms go now.
            SweepProcesses();
            // The sweep may have erased the queue and room found above, so the search starts over.
            continue;
        }
        msg::Code ignored = msg::Code::NoRoomFound;
        if (auto seat = Hold(room, name, request.userId, ignored)) return seat;
    }
    failure = msg::Code::NoRoomFound;
    return std::nullopt;
}

}  // namespace qd

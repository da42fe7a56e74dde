#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Clock.h"
#include "platform/net/NetAddress.h"
#include "server/Directory.h"
#include "server/RedisConnection.h"

namespace qd {

class Log;

struct RedisDirectoryTiming {
    double processTimeout = 2.0;       // a process silent this long is gone
    double reservationSeconds = 10.0;  // a held seat lasts this long
    double connectTimeout = 1.0;
    double commandTimeout = 0.5;
    double retryInterval = 1.0;  // between attempts to reach Redis while it is away
};

// The directory of a region spread over several server processes, in Redis. Every change of a
// room's seats is one Lua script, so Redis runs it alone and two processes racing for the last
// seat are served one after the other. A process's key expires unless its heartbeat renews it,
// and each heartbeat sweeps the rooms of processes whose keys are gone.
//
// The server never waits on Redis: every call goes to a thread of the directory's own, and the
// answers come back through Poll(). While Redis is away, joins are answered at once with
// DirectoryUnavailable and rooms already playing go on; the rooms this process holds are kept
// here too, and published again as soon as Redis is back (or has forgotten them).
//
// Keys carry no text a client chose: rooms and scenes are named by their hex, so no name can
// make another room's key, and every key shares one hash tag so the directory runs on a Redis
// Cluster as well. Scripts are loaded once and called by their digest.
class RedisDirectory : public Directory {
public:
    // "redis://HOST:PORT".
    static std::optional<NetAddress> ParseUrl(const std::string& url);

    // Takes a clock as the memory directory does, to stand in for it; Redis keeps this one's times.
    RedisDirectory(NetAddress redis, const Clock& clock, Log* log = nullptr, RedisDirectoryTiming timing = {});
    ~RedisDirectory() override;
    RedisDirectory(const RedisDirectory&) = delete;
    RedisDirectory& operator=(const RedisDirectory&) = delete;

    bool Register(const std::string& address, const std::vector<std::string>& regions) override;
    void Heartbeat(const std::vector<RegionCounts>& counts) override;
    void Unregister() override;
    std::vector<msg::RegionEntry> Regions() override;
    RegionFigures Figures(const std::string& region) override;
    void CreateRoom(const DirectoryRoom& room, const std::string& userId, ReserveDone done) override;
    void RemoveRoom(const std::string& room) override;
    void SetFlags(const std::string& room, bool isOpen, bool isVisible) override;
    void ReserveRandom(const SeatRequest& request, ReserveDone done) override;
    void Release(const std::string& room, const SeatToken& token) override;
    void Claim(const std::string& room, const SeatToken& token, ClaimDone done) override;
    void ClaimHeld(const std::string& room, const SeatToken& token) override;
    void MemberLeft(const std::string& room) override;
    void Poll() override;
    bool Waiting() const override { return awaited_.load(std::memory_order_relaxed) > 0; }

    const std::string& ProcessId() const { return pid_; }
    // Whether the directory's thread is connected to Redis now.
    bool Available() const { return available_.load(std::memory_order_relaxed); }
    // How many times the rooms of this process were published again after Redis came back.
    int Republished() const { return republished_.load(std::memory_order_relaxed); }
    // The largest room size a random join of any size looks through.
    void SetMaxRoomSize(int size) { maxRoomSize_ = size; }

private:
    // One script call for the directory's thread. `done` is told the reply, on that thread with
    // the lock held, or null when Redis could not be asked.
    struct Job {
        int script = 0;
        std::vector<std::string> keys;
        std::vector<std::string> args;
        std::function<void(const RedisReply* reply)> done;
        bool heartbeat = false;
    };
    struct Published {
        DirectoryRoom info;
        int members = 0;
    };

    void Run();
    bool Reach(RedisConnection& redis);
    void Queue(Job job);
    // Calls a loaded script by its digest, loading it again when Redis has forgotten it.
    std::optional<RedisReply> Script(RedisConnection& redis, int script, const std::vector<std::string>& keys,
                                     const std::vector<std::string>& args);
    bool LoadScripts(RedisConnection& redis);
    bool SendHeartbeat(RedisConnection& redis, const std::vector<RegionCounts>& counts);
    std::vector<std::string> HeartbeatArgs(const std::vector<RegionCounts>& counts) const;
    // What a heartbeat's reply tells of the other processes; with the lock held.
    void TakeHeartbeat(const RedisReply& reply);
    std::string Ttl() const;
    bool Republish(RedisConnection& redis);
    void Answer(std::function<void()> answer);
    void Warn(const std::string& line);
    void Note(const std::string& line);

    NetAddress redis_;
    Log* log_;
    RedisDirectoryTiming timing_;
    std::string pid_;
    int maxRoomSize_ = 64;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::deque<std::function<void()>> answers_;
    std::atomic<int> awaited_{0};
    std::atomic<bool> available_{false};
    std::atomic<int> republished_{0};
    bool stop_ = false;
    int attempts_ = 0;  // to reach Redis
    bool registered_ = false;
    bool republishDue_ = false;
    std::string address_;
    std::string regions_;
    std::map<std::string, Published> published_;  // the rooms of this process, by name
    std::vector<msg::RegionEntry> otherRegions_;  // as the last heartbeat learnt
    std::map<std::string, RegionFigures> otherFigures_;
    std::vector<std::string> digests_;  // of the scripts, once loaded
    std::thread thread_;
};

}  // namespace qd

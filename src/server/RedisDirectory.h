#pragma once

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/net/Clock.h"
#include "platform/net/NetAddress.h"
#include "server/Directory.h"

struct redisContext;
struct redisReply;

namespace qd {

class Log;

// The directory of a region spread over several server processes, in Redis. Every change of a
// room's seats is one Lua script, so Redis runs it alone and two processes racing for the last
// seat are served one after the other. A process's key expires unless its heartbeat renews it,
// and each heartbeat sweeps the rooms of processes whose keys are gone.
class RedisDirectory : public Directory {
public:
    // "redis://HOST:PORT".
    static std::optional<NetAddress> ParseUrl(const std::string& url);

    RedisDirectory(NetAddress redis, const Clock& clock, Log* log = nullptr, double processTimeout = 2.0,
                   double reservationSeconds = 10.0);
    ~RedisDirectory() override;
    RedisDirectory(const RedisDirectory&) = delete;
    RedisDirectory& operator=(const RedisDirectory&) = delete;

    bool Register(const std::string& address, const std::vector<std::string>& regions) override;
    void Heartbeat(const std::vector<RegionCounts>& counts) override;
    void Unregister() override;
    std::vector<msg::RegionEntry> Regions() override;
    RegionFigures Figures(const std::string& region) override;
    bool AddRoom(const DirectoryRoom& room) override;
    void RemoveRoom(const std::string& room) override;
    void SetFlags(const std::string& room, bool isOpen, bool isVisible) override;
    std::optional<Reservation> ReserveRandom(const std::string& region, const std::string& userId,
                                             msg::Code& failure) override;
    std::optional<Reservation> ReserveSeat(const std::string& room, const std::string& userId,
                                           msg::Code& failure) override;
    std::optional<std::string> Claim(const std::string& room, std::uint64_t token) override;
    void MemberLeft(const std::string& room) override;

    const std::string& ProcessId() const { return pid_; }

private:
    // Runs a script with these arguments; null when Redis cannot be reached.
    redisReply* Script(const char* script, const std::vector<std::string>& args);
    bool Connected();
    std::optional<Reservation> Reserve(const char* script, const std::string& where, const std::string& userId,
                                       msg::Code& failure);
    void Warn(const std::string& line);

    NetAddress redis_;
    const Clock& clock_;
    Log* log_;
    double processTimeout_;
    double reservationSeconds_;
    redisContext* context_ = nullptr;
    double nextConnect_ = 0;
    std::string pid_;
    std::string address_;
    std::string regions_;
    // Seat tokens: whoever holds one may take the seat, so they are not guessable.
    std::mt19937_64 tokens_;
};

}  // namespace qd

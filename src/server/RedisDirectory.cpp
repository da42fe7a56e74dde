#include "server/RedisDirectory.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Hex.h"
#include "platform/core/Log.h"
#include "platform/core/SecureRandom.h"

namespace qd {
namespace {

// Every key starts with the same hash tag, so that on a Redis Cluster all of them live on one
// node and a script may touch any of them.
//   {qd}:procs                      set of live process ids
//   {qd}:proc:<pid>                 hash: address, regions, counts (expires without heartbeats)
//   {qd}:proc:<pid>:rooms           set of the ids of its rooms
//   {qd}:room:<id>                  hash: name, region, scene, max, open, visible, members, order, pid, address
//   {qd}:room:<id>:pending          sorted set: seat tokens by expiry (ms)
//   {qd}:room:<id>:users            hash: seat token -> user id
//   {qd}:open:<region>:<scene>:<n>  sorted set by age: open, visible rooms of n places with a free one
//   {qd}:expiring                   sorted set: rooms by their earliest held seat's expiry
//   {qd}:order                      counter
// A room's id and a scene's are the hex of their names: nothing a client chooses can make a key
// of another room (a room named "A:pending" beside a room "A", say).
constexpr const char* kPrefix = "{qd}:";

constexpr const char* kCommon = R"(
local P = '{qd}:'
local t = redis.call('TIME')
local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
local FIELDS = {'region', 'scene', 'max', 'open', 'visible', 'order', 'pid', 'members', 'name', 'address'}

local function openKey(f) return P .. 'open:' .. f[1] .. ':' .. f[2] .. ':' .. f[3] end
local function fields(id) return redis.call('HMGET', P .. 'room:' .. id, unpack(FIELDS)) end

-- Frees the seats of reservations whose holders never came, keeping the room's place among the
-- rooms whose seats lapse next, and says how many seats are taken.
local function seats(id, members, mend)
  local pending = P .. 'room:' .. id .. ':pending'
  local first = redis.call('ZRANGE', pending, 0, 0, 'WITHSCORES')
  if #first > 0 and tonumber(first[2]) < now then
    local expired = redis.call('ZRANGEBYSCORE', pending, '-inf', '(' .. now)
    redis.call('ZREMRANGEBYSCORE', pending, '-inf', '(' .. now)
    redis.call('HDEL', P .. 'room:' .. id .. ':users', unpack(expired))
    first = redis.call('ZRANGE', pending, 0, 0, 'WITHSCORES')
    mend = true
  end
  if mend then
    if #first > 0 then redis.call('ZADD', P .. 'expiring', first[2], id) else redis.call('ZREM', P .. 'expiring', id) end
  end
  return tonumber(members or '0') + redis.call('ZCARD', pending)
end

-- Puts the room into the queue of open rooms with a free seat of its region, scene and size,
-- or takes it out.
local function reindex(id, mend)
  local f = fields(id)
  if not f[1] then return end
  local taken = seats(id, f[8], mend)
  if f[4] == '1' and f[5] == '1' and taken < tonumber(f[3]) and redis.call('EXISTS', P .. 'proc:' .. f[7]) == 1 then
    redis.call('ZADD', openKey(f), tonumber(f[6]), id)
  else
    redis.call('ZREM', openKey(f), id)
  end
end

local function dropRoom(id)
  local room = P .. 'room:' .. id
  local f = fields(id)
  if f[1] then redis.call('ZREM', openKey(f), id) end
  if f[7] then redis.call('SREM', P .. 'proc:' .. f[7] .. ':rooms', id) end
  redis.call('ZREM', P .. 'expiring', id)
  redis.call('DEL', room, room .. ':pending', room .. ':users')
end

local function dropProcess(p)
  for _, id in ipairs(redis.call('SMEMBERS', P .. 'proc:' .. p .. ':rooms')) do dropRoom(id) end
  redis.call('DEL', P .. 'proc:' .. p, P .. 'proc:' .. p .. ':rooms')
  redis.call('SREM', P .. 'procs', p)
end

-- Holds a seat of the room whose fields are f and of which `taken` seats are taken.
local function hold(id, f, taken, user, token, ttl)
  local room = P .. 'room:' .. id
  redis.call('ZADD', room .. ':pending', now + ttl, token)
  redis.call('HSET', room .. ':users', token, user)
  -- Every seat lasts as long, so the earliest to lapse stays the one that was there.
  redis.call('ZADD', P .. 'expiring', 'NX', now + ttl, id)
  if taken + 1 >= tonumber(f[3]) then redis.call('ZREM', openKey(f), id) end
  return {f[9], f[10]}
end
)";

// KEYS: procs, proc:<pid>. ARGV: pid, ttl ms, address, regions, then counts as field/value pairs.
// Gives whether this process was still known (0 after Redis forgot it), then the fields of every
// other live process.
constexpr const char* kHeartbeat = R"(
local known = redis.call('EXISTS', KEYS[2])
redis.call('DEL', KEYS[2])
redis.call('HSET', KEYS[2], 'address', ARGV[3], 'regions', ARGV[4], unpack(ARGV, 5))
redis.call('PEXPIRE', KEYS[2], ARGV[2])
redis.call('SADD', KEYS[1], ARGV[1])
local out = {known}
for _, p in ipairs(redis.call('SMEMBERS', KEYS[1])) do
  if redis.call('EXISTS', P .. 'proc:' .. p) == 0 then
    dropProcess(p)
  elseif p ~= ARGV[1] then
    table.insert(out, redis.call('HGETALL', P .. 'proc:' .. p))
  end
end
-- Seats whose holders never came go back into the queues.
for _, id in ipairs(redis.call('ZRANGEBYSCORE', P .. 'expiring', '-inf', now, 'LIMIT', 0, 200)) do reindex(id, true) end
return out
)";

// KEYS: procs, proc:<pid>. ARGV: pid.
constexpr const char* kUnregister = R"(
dropProcess(ARGV[1])
return 1
)";

// KEYS: room, proc:<pid>:rooms. ARGV: id, name, region, scene, pid, address, max, open, visible,
// user, token, ttl ms. The creator's seat is held even in a room made closed.
constexpr const char* kCreate = R"(
if redis.call('EXISTS', KEYS[1]) == 1 then return 'taken' end
if redis.call('EXISTS', P .. 'proc:' .. ARGV[5]) == 0 then return 'unknown' end
local order = redis.call('INCR', P .. 'order')
redis.call('HSET', KEYS[1], 'name', ARGV[2], 'region', ARGV[3], 'scene', ARGV[4], 'pid', ARGV[5], 'address', ARGV[6],
           'max', ARGV[7], 'open', ARGV[8], 'visible', ARGV[9], 'members', 0, 'order', order)
redis.call('SADD', KEYS[2], ARGV[1])
local f = fields(ARGV[1])
local result = hold(ARGV[1], f, 0, ARGV[10], ARGV[11], tonumber(ARGV[12]))
reindex(ARGV[1])
return result
)";

// KEYS: room. ARGV: id.
constexpr const char* kRemove = R"(
dropRoom(ARGV[1])
return 1
)";

// KEYS: room. ARGV: id, open, visible.
constexpr const char* kFlags = R"(
if redis.call('EXISTS', KEYS[1]) == 1 then
  redis.call('HSET', KEYS[1], 'open', ARGV[2], 'visible', ARGV[3])
  reindex(ARGV[1])
end
return 1
)";

// KEYS: the queues of the sizes asked for. ARGV: user, token, ttl ms. The oldest room at the
// head of any of them gets the seat; a head that is not what its queue promises (its process
// died since) leaves the queue and the next is tried.
constexpr const char* kReserveRandom = R"(
for attempt = 1, 32 do
  local best, bestScore = nil, nil
  for _, key in ipairs(KEYS) do
    local head = redis.call('ZRANGE', key, 0, 0, 'WITHSCORES')
    if #head > 0 and (not best or tonumber(head[2]) < bestScore) then best, bestScore = head[1], tonumber(head[2]) end
  end
  if not best then return 'none' end
  local f = fields(best)
  if f[1] and f[4] == '1' and f[5] == '1' and redis.call('EXISTS', P .. 'proc:' .. f[7]) == 1 then
    local taken = seats(best, f[8])
    if taken < tonumber(f[3]) then return hold(best, f, taken, ARGV[1], ARGV[2], tonumber(ARGV[3])) end
  end
  for _, key in ipairs(KEYS) do redis.call('ZREM', key, best) end
end
return 'none'
)";

// KEYS: room. ARGV: id, token.
constexpr const char* kRelease = R"(
if redis.call('ZREM', KEYS[1] .. ':pending', ARGV[2]) == 1 then
  redis.call('HDEL', KEYS[1] .. ':users', ARGV[2])
  reindex(ARGV[1])
end
return 1
)";

// KEYS: room. ARGV: id, token, and "held" when the process holding the room has seated the
// player already: the member is counted even if the reservation lapsed here meanwhile. The user
// id the seat was held for, and one more member.
constexpr const char* kClaim = R"(
if redis.call('EXISTS', KEYS[1]) == 0 then return false end
local expires = redis.call('ZSCORE', KEYS[1] .. ':pending', ARGV[2])
if ARGV[3] ~= 'held' and (not expires or tonumber(expires) < now) then return false end
redis.call('ZREM', KEYS[1] .. ':pending', ARGV[2])
local user = redis.call('HGET', KEYS[1] .. ':users', ARGV[2])
redis.call('HDEL', KEYS[1] .. ':users', ARGV[2])
redis.call('HINCRBY', KEYS[1], 'members', 1)
reindex(ARGV[1])
return user
)";

// KEYS: room. ARGV: id.
constexpr const char* kMemberLeft = R"(
if tonumber(redis.call('HGET', KEYS[1], 'members') or '0') > 0 then
  redis.call('HINCRBY', KEYS[1], 'members', -1)
  reindex(ARGV[1])
end
return 1
)";

// KEYS: proc:<pid>:rooms. ARGV: pid, then the ids of the rooms the process holds: every other
// room of its goes.
constexpr const char* kPrune = R"(
local keep = {}
for i = 2, #ARGV do keep[ARGV[i]] = true end
for _, id in ipairs(redis.call('SMEMBERS', KEYS[1])) do
  if not keep[id] then dropRoom(id) end
end
return 1
)";

// KEYS: proc:<pid>:rooms. ARGV: pid, then per room id, name, region, scene, max, open, visible,
// members, address. A room another process has taken the name of since stays theirs.
constexpr const char* kRepublish = R"(
local n = 0
for i = 2, #ARGV, 9 do
  local id = ARGV[i]
  local room = P .. 'room:' .. id
  local owner = redis.call('HGET', room, 'pid')
  if not owner or owner == ARGV[1] then
    if not owner then redis.call('HSET', room, 'order', redis.call('INCR', P .. 'order')) end
    redis.call('HSET', room, 'name', ARGV[i + 1], 'region', ARGV[i + 2], 'scene', ARGV[i + 3], 'max', ARGV[i + 4],
               'open', ARGV[i + 5], 'visible', ARGV[i + 6], 'members', ARGV[i + 7], 'address', ARGV[i + 8], 'pid', ARGV[1])
    redis.call('SADD', KEYS[1], id)
    reindex(id)
    n = n + 1
  end
end
return n
)";

enum ScriptId {
    kHeartbeatScript,
    kUnregisterScript,
    kCreateScript,
    kRemoveScript,
    kFlagsScript,
    kReserveScript,
    kReleaseScript,
    kClaimScript,
    kMemberLeftScript,
    kPruneScript,
    kRepublishScript,
    kScriptCount
};
constexpr const char* kScripts[kScriptCount] = {kHeartbeat,  kUnregister,    kCreate,   kRemove,
                                                kFlags,      kReserveRandom, kRelease,  kClaim,
                                                kMemberLeft, kPrune,         kRepublish};

// Rooms published again per script call, so that no one call holds Redis long.
constexpr std::size_t kRepublishBatch = 500;
// Work waiting for the directory's thread beyond this is refused: Redis is too slow to keep up.
constexpr std::size_t kMaxJobs = 4096;
// Calls sent in one round trip at most.
constexpr std::size_t kBatch = 256;

std::string RoomKey(const std::string& name) { return std::string(kPrefix) + "room:" + ToHex(name); }
std::string OpenKey(const std::string& region, const std::string& scene, int size) {
    return std::string(kPrefix) + "open:" + region + ":" + ToHex(scene) + ":" + std::to_string(size);
}

// Region names must not contain a comma, since Split cuts at each one.
std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : ",") + p;
    return out;
}

// Empty pieces are dropped: "a,,b" gives a and b, and an empty text gives an empty list.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto comma = text.find(',', start);
        const auto end = comma == std::string::npos ? text.size() : comma;
        if (end > start) out.push_back(text.substr(start, end - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

long long Number(const RedisReply& r) {
    if (r.kind == RedisReply::Kind::Integer) return r.integer;
    if (!r.IsText() || r.text.empty() || r.text.size() > 18) return 0;
    long long v = 0;
    for (const char c : r.text) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

std::optional<NetAddress> RedisDirectory::ParseUrl(const std::string& url) {
    static const std::string scheme = "redis://";
    if (url.rfind(scheme, 0) != 0) return std::nullopt;
    std::string rest = url.substr(scheme.size());
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    return NetAddress::Parse(rest);
}

RedisDirectory::RedisDirectory(NetAddress redis, const Clock& /*clock*/, Log* log, RedisDirectoryTiming timing)
    : redis_(std::move(redis)), log_(log), timing_(timing), pid_(SecureRandomHex(8)) {}

RedisDirectory::~RedisDirectory() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void RedisDirectory::Warn(const std::string& line) {
    if (log_) log_->Warning(line);
}

void RedisDirectory::Note(const std::string& line) {
    if (log_) log_->Debug(line);
}

// --- the directory's thread ------------------------------------------------------------------

void RedisDirectory::Run() {
    RedisConnection redis(redis_, timing_.connectTimeout, timing_.commandTimeout);
    const std::string where = "directory at redis://" + redis_.ToString();
    auto nextAttempt = std::chrono::steady_clock::now();
    bool everReached = false;
    bool away = false;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!redis.Connected()) {
            available_ = false;
            // Nobody waits for Redis while it is away: what was queued is answered at once; the
            // room changes among it are in published_ and go out when Redis is back.
            while (!jobs_.empty()) {
                Job job = std::move(jobs_.front());
                jobs_.pop_front();
                if (job.done) job.done(nullptr);
            }
            republishDue_ = true;
            wake_.notify_all();
            if (stop_) break;
            wake_.wait_until(lock, nextAttempt, [&] { return stop_; });
            if (stop_) break;
            lock.unlock();
            const bool reached = Reach(redis);
            lock.lock();
            ++attempts_;
            nextAttempt =
                std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                       std::chrono::duration<double>(timing_.retryInterval));
            if (!reached) {
                if (!away) Warn(where + " unreachable; joins are refused until it is back");
                away = true;
                wake_.notify_all();
                continue;
            }
            if (away && everReached) Note(where + " reachable again");
            everReached = true;
            away = false;
            available_ = true;
            wake_.notify_all();
            continue;
        }
        if (republishDue_ && !stop_) {
            // Changes were turned away while Redis was slow, or Redis forgot this process: it is
            // told the whole truth again.
            lock.unlock();
            const bool ok = Republish(redis);
            lock.lock();
            if (!ok) redis.Close();
            continue;
        }
        if (jobs_.empty()) {
            if (stop_) break;
            wake_.wait_for(lock, std::chrono::milliseconds(200), [&] { return stop_ || !jobs_.empty(); });
            continue;
        }
        // Everything waiting goes in one round trip: a burst of joins costs Redis's time, not
        // one network round trip each. Each script still runs alone, in the order asked.
        std::vector<Job> batch;
        while (!jobs_.empty() && batch.size() < kBatch) {
            batch.push_back(std::move(jobs_.front()));
            jobs_.pop_front();
        }
        std::vector<std::vector<std::string>> commands;
        for (const Job& job : batch) {
            std::vector<std::string> command = {"EVALSHA", digests_[static_cast<std::size_t>(job.script)],
                                                std::to_string(job.keys.size())};
            command.insert(command.end(), job.keys.begin(), job.keys.end());
            command.insert(command.end(), job.args.begin(), job.args.end());
            commands.push_back(std::move(command));
        }
        lock.unlock();
        std::string error;
        auto replies = redis.Pipeline(commands, error);
        // A restarted Redis has forgotten the scripts: they are loaded again and the calls made
        // again, one by one.
        if (replies) {
            for (std::size_t i = 0; i < batch.size(); ++i) {
                RedisReply& r = (*replies)[i];
                if (r.IsError() && r.text.rfind("NOSCRIPT", 0) == 0) {
                    auto again = Script(redis, batch[i].script, batch[i].keys, batch[i].args);
                    if (!again) {
                        replies.reset();
                        break;
                    }
                    r = std::move(*again);
                } else if (r.IsError()) {
                    Warn("directory script failed: " + r.text);
                }
            }
        }
        lock.lock();
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (batch[i].done) batch[i].done(replies ? &(*replies)[i] : nullptr);
        }
        if (!replies) {
            if (redis.Connected()) redis.Close();
            Warn(where + " lost: " + error + "; joins are refused until it is back");
            away = true;
        }
    }
}

bool RedisDirectory::Reach(RedisConnection& redis) {
    std::string error;
    if (!redis.Connect(error)) return false;
    const auto pong = redis.Command({"PING"}, error);
    if (!pong || !pong->IsText() || pong->text != "PONG") {
        redis.Close();
        return false;
    }
    if (!LoadScripts(redis)) return false;
    std::vector<RegionCounts> none;
    {
        std::lock_guard lock(mutex_);
        if (!registered_) return true;
    }
    return SendHeartbeat(redis, none) && Republish(redis);
}

bool RedisDirectory::LoadScripts(RedisConnection& redis) {
    std::vector<std::vector<std::string>> loads;
    for (const char* script : kScripts) loads.push_back({"SCRIPT", "LOAD", std::string(kCommon) + script});
    std::string error;
    const auto replies = redis.Pipeline(loads, error);
    if (!replies) return false;
    std::vector<std::string> digests;
    for (const auto& r : *replies) {
        if (!r.IsText()) {
            Warn("directory scripts refused: " + r.text);
            redis.Close();
            return false;
        }
        digests.push_back(r.text);
    }
    std::lock_guard lock(mutex_);
    digests_ = std::move(digests);
    return true;
}

std::optional<RedisReply> RedisDirectory::Script(RedisConnection& redis, int script,
                                                 const std::vector<std::string>& keys,
                                                 const std::vector<std::string>& args) {
    std::string digest;
    {
        std::lock_guard lock(mutex_);
        if (static_cast<std::size_t>(script) < digests_.size()) digest = digests_[static_cast<std::size_t>(script)];
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::vector<std::string> command = {"EVALSHA", digest, std::to_string(keys.size())};
        command.insert(command.end(), keys.begin(), keys.end());
        command.insert(command.end(), args.begin(), args.end());
        std::string error;
        auto reply = redis.Command(command, error);
        if (!reply) return std::nullopt;
        // A restarted Redis has forgotten our scripts.
        if (reply->IsError() && reply->text.rfind("NOSCRIPT", 0) == 0 && attempt == 0) {
            if (!LoadScripts(redis)) return std::nullopt;
            std::lock_guard lock(mutex_);
            digest = digests_[static_cast<std::size_t>(script)];
            continue;
        }
        if (reply->IsError()) Warn("directory script failed: " + reply->text);
        return reply;
    }
    return std::nullopt;
}

std::vector<std::string> RedisDirectory::HeartbeatArgs(const std::vector<RegionCounts>& counts) const {
    std::vector<std::string> args = {pid_, std::to_string(static_cast<long long>(timing_.processTimeout * 1000)),
                                     address_, regions_};
    for (const auto& c : counts) {
        args.insert(args.end(),
                    {c.region + ":rooms", std::to_string(c.rooms), c.region + ":master",
                     std::to_string(c.playersOnMaster), c.region + ":inrooms", std::to_string(c.playersInRooms)});
    }
    return args;
}

void RedisDirectory::TakeHeartbeat(const RedisReply& reply) {
    if (reply.kind != RedisReply::Kind::Array || reply.elements.empty()) return;
    const bool known = Number(reply.elements[0]) == 1;
    std::vector<msg::RegionEntry> regions;
    std::map<std::string, RegionFigures> figures;
    for (std::size_t i = 1; i < reply.elements.size(); ++i) {
        const auto& fields = reply.elements[i].elements;
        std::string address;
        std::string served;
        for (std::size_t k = 0; k + 1 < fields.size(); k += 2) {
            const std::string& name = fields[k].text;
            const long long value = Number(fields[k + 1]);
            if (name == "address") {
                address = fields[k + 1].text;
            } else if (name == "regions") {
                served = fields[k + 1].text;
            } else if (const auto colon = name.rfind(':'); colon != std::string::npos) {
                RegionFigures& f = figures[name.substr(0, colon)];
                const std::string what = name.substr(colon + 1);
                const auto v = static_cast<std::int32_t>(std::clamp<long long>(value, 0, 1 << 30));
                if (what == "rooms") f.rooms += v;
                if (what == "master") f.playersOnMaster += v;
                if (what == "inrooms") f.playersInRooms += v;
            }
        }
        for (const auto& region : Split(served)) {
            const bool listed =
                std::any_of(regions.begin(), regions.end(), [&](const auto& e) { return e.region == region; });
            if (!listed) regions.push_back({region, address});
        }
    }
    for (auto& [region, f] : figures) f.players = f.playersInRooms + f.playersOnMaster;
    otherRegions_ = std::move(regions);
    otherFigures_ = std::move(figures);
    // Redis lost this process (a restart, or a stall past the timeout): its rooms go up again.
    if (!known && !published_.empty()) republishDue_ = true;
}

bool RedisDirectory::SendHeartbeat(RedisConnection& redis, const std::vector<RegionCounts>& counts) {
    std::vector<std::string> args;
    {
        std::lock_guard lock(mutex_);
        args = HeartbeatArgs(counts);
    }
    const auto reply =
        Script(redis, kHeartbeatScript, {std::string(kPrefix) + "procs", std::string(kPrefix) + "proc:" + pid_}, args);
    if (!reply) return false;
    std::lock_guard lock(mutex_);
    TakeHeartbeat(*reply);
    return true;
}

bool RedisDirectory::Republish(RedisConnection& redis) {
    std::vector<Published> rooms;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [name, room] : published_) rooms.push_back(room);
        republishDue_ = false;
    }
    const std::string roomsKey = std::string(kPrefix) + "proc:" + pid_ + ":rooms";
    std::vector<std::string> keep = {pid_};
    for (const auto& room : rooms) keep.push_back(ToHex(room.info.name));
    if (!Script(redis, kPruneScript, {roomsKey}, keep)) return false;
    for (std::size_t first = 0; first < rooms.size(); first += kRepublishBatch) {
        std::vector<std::string> args = {pid_};
        for (std::size_t i = first; i < std::min(rooms.size(), first + kRepublishBatch); ++i) {
            const DirectoryRoom& r = rooms[i].info;
            args.insert(args.end(),
                        {ToHex(r.name), r.name, r.region, ToHex(r.scene), std::to_string(r.maxPlayers),
                         r.isOpen ? "1" : "0", r.isVisible ? "1" : "0", std::to_string(rooms[i].members), r.address});
        }
        if (!Script(redis, kRepublishScript, {roomsKey}, args)) return false;
    }
    if (!rooms.empty()) {
        ++republished_;
        Note("published this process's " + std::to_string(rooms.size()) + " rooms in the directory again");
    }
    return true;
}

// --- the server's side -----------------------------------------------------------------------

void RedisDirectory::Queue(Job job) {
    std::unique_lock lock(mutex_);
    const bool refused = stop_ || !available_.load() || (jobs_.size() >= kMaxJobs && !job.heartbeat);
    if (refused) {
        // Changes of rooms wait in published_ for Redis to come back; a caller that waits is
        // told at once.
        if (!job.heartbeat) republishDue_ = true;
        if (job.done) job.done(nullptr);
        return;
    }
    if (job.heartbeat) {
        // Only the newest heartbeat matters.
        for (auto& queued : jobs_) {
            if (queued.heartbeat) {
                queued = std::move(job);
                return;
            }
        }
    }
    jobs_.push_back(std::move(job));
    lock.unlock();
    wake_.notify_all();
}

void RedisDirectory::Answer(std::function<void()> answer) {
    // Called with mutex_ held or not: answers_ has its own turn under the lock.
    answers_.push_back(std::move(answer));
}

void RedisDirectory::Poll() {
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(answers_);
    }
    for (auto& answer : ready) {
        answer();
        --awaited_;
    }
}

bool RedisDirectory::Register(const std::string& address, const std::vector<std::string>& regions) {
    std::unique_lock lock(mutex_);
    address_ = address;
    regions_ = Join(regions);
    registered_ = true;
    // Registered again on a connection that is up (a server made anew on the same directory):
    // the next heartbeat says so.
    if (thread_.joinable() && available_.load()) return true;
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    // The first attempt to reach Redis decides whether this process can serve.
    const auto limit = std::chrono::duration<double>(timing_.connectTimeout + 4 * timing_.commandTimeout + 0.5);
    const int before = attempts_;
    wake_.wait_for(lock, limit, [&] { return attempts_ > before; });
    return available_.load();
}

void RedisDirectory::Heartbeat(const std::vector<RegionCounts>& counts) {
    Job job{kHeartbeatScript, {std::string(kPrefix) + "procs", std::string(kPrefix) + "proc:" + pid_}, {}, {}, true};
    {
        std::lock_guard lock(mutex_);
        job.args = HeartbeatArgs(counts);
    }
    job.done = [this](const RedisReply* reply) {
        if (reply) TakeHeartbeat(*reply);
    };
    Queue(std::move(job));
}

void RedisDirectory::Unregister() {
    auto done = std::make_shared<bool>(false);
    Job job{
        kUnregisterScript, {std::string(kPrefix) + "procs", std::string(kPrefix) + "proc:" + pid_}, {pid_}, {}, false};
    job.done = [this, done](const RedisReply*) {
        *done = true;
        wake_.notify_all();
    };
    Queue(std::move(job));
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, std::chrono::seconds(1), [&] { return *done; });
    registered_ = false;
    published_.clear();
}

std::vector<msg::RegionEntry> RedisDirectory::Regions() {
    std::lock_guard lock(mutex_);
    return otherRegions_;
}

RegionFigures RedisDirectory::Figures(const std::string& region) {
    std::lock_guard lock(mutex_);
    const auto it = otherFigures_.find(region);
    return it == otherFigures_.end() ? RegionFigures{} : it->second;
}

std::string RedisDirectory::Ttl() const {
    return std::to_string(static_cast<long long>(timing_.reservationSeconds * 1000));
}

void RedisDirectory::CreateRoom(const DirectoryRoom& room, const std::string& userId, ReserveDone done) {
    ++awaited_;
    const SeatToken token = SeatToken::Random();
    Job job{kCreateScript,
            {RoomKey(room.name), std::string(kPrefix) + "proc:" + pid_ + ":rooms"},
            {ToHex(room.name), room.name, room.region, ToHex(room.scene), pid_, room.address,
             std::to_string(room.maxPlayers), room.isOpen ? "1" : "0", room.isVisible ? "1" : "0", userId, token.Hex(),
             Ttl()},
            {},
            false};
    job.done = [this, room, token, done](const RedisReply* reply) {
        if (reply && reply->kind == RedisReply::Kind::Array && reply->elements.size() == 2) {
            published_[room.name] = Published{room, 0};
            Answer([done, room, token] { done(Reservation{room.name, room.address, token}, msg::Code::NoRoomFound); });
            return;
        }
        // "unknown": Redis has forgotten this process for now; the next heartbeat mends it.
        const msg::Code code =
            reply && reply->IsText() && reply->text == "taken" ? msg::Code::NameTaken : msg::Code::DirectoryUnavailable;
        Answer([done, code] { done(std::nullopt, code); });
    };
    Queue(std::move(job));
}

void RedisDirectory::RemoveRoom(const std::string& room) {
    {
        std::lock_guard lock(mutex_);
        published_.erase(room);
    }
    Queue(Job{kRemoveScript, {RoomKey(room)}, {ToHex(room)}, {}, false});
}

void RedisDirectory::SetFlags(const std::string& room, bool isOpen, bool isVisible) {
    {
        std::lock_guard lock(mutex_);
        if (const auto it = published_.find(room); it != published_.end()) {
            it->second.info.isOpen = isOpen;
            it->second.info.isVisible = isVisible;
        }
    }
    Queue(Job{kFlagsScript, {RoomKey(room)}, {ToHex(room), isOpen ? "1" : "0", isVisible ? "1" : "0"}, {}, false});
}

void RedisDirectory::ReserveRandom(const SeatRequest& request, ReserveDone done) {
    ++awaited_;
    std::vector<std::string> queues;
    if (request.maxPlayers > 0) {
        queues.push_back(OpenKey(request.region, request.scene, request.maxPlayers));
    } else {
        for (int size = 1; size <= maxRoomSize_; ++size) queues.push_back(OpenKey(request.region, request.scene, size));
    }
    const SeatToken token = SeatToken::Random();
    Job job{kReserveScript, std::move(queues), {request.userId, token.Hex(), Ttl()}, {}, false};
    job.done = [this, token, done](const RedisReply* reply) {
        if (reply && reply->kind == RedisReply::Kind::Array && reply->elements.size() == 2) {
            Reservation seat{reply->elements[0].text, reply->elements[1].text, token};
            Answer([done, seat] { done(seat, msg::Code::NoRoomFound); });
            return;
        }
        const msg::Code code = !reply || reply->IsError() ? msg::Code::DirectoryUnavailable : msg::Code::NoRoomFound;
        Answer([done, code] { done(std::nullopt, code); });
    };
    Queue(std::move(job));
}

void RedisDirectory::Release(const std::string& room, const SeatToken& token) {
    Queue(Job{kReleaseScript, {RoomKey(room)}, {ToHex(room), token.Hex()}, {}, false});
}

void RedisDirectory::Claim(const std::string& room, const SeatToken& token, ClaimDone done) {
    ++awaited_;
    // The token is looked up as a member of the room's set of held seats: the time that takes
    // depends on a hash of the whole token, not on how much of a guess was right.
    Job job{kClaimScript, {RoomKey(room)}, {ToHex(room), token.Hex()}, {}, false};
    job.done = [this, room, done](const RedisReply* reply) {
        if (reply && reply->kind == RedisReply::Kind::Bulk) {
            if (const auto it = published_.find(room); it != published_.end()) ++it->second.members;
            Answer([done, user = reply->text] { done(user); });
            return;
        }
        Answer([done] { done(std::nullopt); });
    };
    Queue(std::move(job));
}

void RedisDirectory::ClaimHeld(const std::string& room, const SeatToken& token) {
    {
        std::lock_guard lock(mutex_);
        if (const auto it = published_.find(room); it != published_.end()) ++it->second.members;
    }
    Queue(Job{kClaimScript, {RoomKey(room)}, {ToHex(room), token.Hex(), "held"}, {}, false});
}

void RedisDirectory::MemberLeft(const std::string& room) {
    {
        std::lock_guard lock(mutex_);
        if (const auto it = published_.find(room); it != published_.end() && it->second.members > 0)
            --it->second.members;
    }
    Queue(Job{kMemberLeftScript, {RoomKey(room)}, {ToHex(room)}, {}, false});
}

}  // namespace qd

/*
 * Keeps the directory in Redis, so that server processes on several machines can share it. Each
 * operation is one Lua script sent by Script(), and Redis runs a script without interleaving other
 * commands, which makes checking and changing a seat count one step. Times inside the scripts come
 * from the Redis clock, so the servers' clocks need not agree; the local clock only paces
 * reconnecting. A process lives as long as its expiring hash does, and the next heartbeat of any
 * process clears up after those whose hash has run out. When Redis cannot be reached, calls return
 * empty or failing results instead of throwing.
 */
#include "server/RedisDirectory.h"

#include <hiredis/hiredis.h>

#include <cstdlib>
#include <memory>
#include <random>

#include "platform/core/Log.h"

namespace qd {
namespace {

// Keys: qd:proc:<pid> (hash, expiring), qd:procs (set), qd:proc:<pid>:rooms (set),
// qd:rooms:<region> (sorted by age), qd:room:<name> (hash), qd:room:<name>:pending (tokens by
// expiry), qd:room:<name>:users (token -> user id), qd:order (counter).

constexpr const char* kNow = R"(
local t = redis.call('TIME')
local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
)";

// The region and pid are read before the hash is deleted, because they name the two indexes that
// also list the room. dropProcess relies on the process's own room set, which carries no expiry
// and so outlives the process hash.
constexpr const char* kDropRoom = R"(
local function dropRoom(name)
  local room = 'qd:room:' .. name
  local f = redis.call('HMGET', room, 'region', 'pid')
  if f[1] then redis.call('ZREM', 'qd:rooms:' .. f[1], name) end
  if f[2] then redis.call('SREM', 'qd:proc:' .. f[2] .. ':rooms', name) end
  redis.call('DEL', room, room .. ':pending', room .. ':users')
end
local function dropProcess(p)
  for _, name in ipairs(redis.call('SMEMBERS', 'qd:proc:' .. p .. ':rooms')) do dropRoom(name) end
  redis.call('DEL', 'qd:proc:' .. p, 'qd:proc:' .. p .. ':rooms')
  redis.call('SREM', 'qd:procs', p)
end
)";

// Frees the seats of reservations whose holders never arrived, then says how many are taken.
constexpr const char* kSeats = R"(
local function seats(room, now)
  local expired = redis.call('ZRANGEBYSCORE', room .. ':pending', '-inf', now)
  if #expired > 0 then
    redis.call('ZREMRANGEBYSCORE', room .. ':pending', '-inf', now)
    redis.call('HDEL', room .. ':users', unpack(expired))
  end
  return tonumber(redis.call('HGET', room, 'members') or '0') + redis.call('ZCARD', room .. ':pending')
end
local function hold(name, room, user, token, ttl, now)
  redis.call('ZADD', room .. ':pending', now + ttl, token)
  redis.call('HSET', room .. ':users', token, user)
  return {name, redis.call('HGET', room, 'address')}
end
)";

// ARGV: pid, ttl ms, address, regions, then field/value pairs of counts.
constexpr const char* kHeartbeat = R"(
local key = 'qd:proc:' .. ARGV[1]
redis.call('DEL', key)
redis.call('HSET', key, 'address', ARGV[3], 'regions', ARGV[4], unpack(ARGV, 5))
redis.call('PEXPIRE', key, ARGV[2])
redis.call('SADD', 'qd:procs', ARGV[1])
for _, p in ipairs(redis.call('SMEMBERS', 'qd:procs')) do
  if redis.call('EXISTS', 'qd:proc:' .. p) == 0 then dropProcess(p) end
end
return 1
)";

// An unknown pid has an empty room set, so unregistering twice does no harm.
constexpr const char* kUnregister = R"(
dropProcess(ARGV[1])
return 1
)";

// Every live process: address, regions.
constexpr const char* kProcesses = R"(
local out = {}
for _, p in ipairs(redis.call('SMEMBERS', 'qd:procs')) do
  local f = redis.call('HMGET', 'qd:proc:' .. p, 'address', 'regions')
  if f[1] then table.insert(out, f[1]); table.insert(out, f[2] or '') end
end
return out
)";

// ARGV: region. The sums of rooms, players on the master and in rooms over live processes.
constexpr const char* kFigures = R"(
local rooms, master, inRooms = 0, 0, 0
local r = ARGV[1]
for _, p in ipairs(redis.call('SMEMBERS', 'qd:procs')) do
  local f = redis.call('HMGET', 'qd:proc:' .. p, r .. ':rooms', r .. ':master', r .. ':inrooms')
  rooms = rooms + tonumber(f[1] or '0')
  master = master + tonumber(f[2] or '0')
  inRooms = inRooms + tonumber(f[3] or '0')
end
return {rooms, master, inRooms}
)";

// ARGV: name, region, pid, address, max, open, visible.
constexpr const char* kAddRoom = R"(
local room = 'qd:room:' .. ARGV[1]
if redis.call('EXISTS', room) == 1 then return 0 end
local order = redis.call('INCR', 'qd:order')
redis.call('HSET', room, 'region', ARGV[2], 'pid', ARGV[3], 'address', ARGV[4], 'max', ARGV[5],
           'open', ARGV[6], 'visible', ARGV[7], 'members', 0)
redis.call('ZADD', 'qd:rooms:' .. ARGV[2], order, ARGV[1])
redis.call('SADD', 'qd:proc:' .. ARGV[3] .. ':rooms', ARGV[1])
return 1
)";

// Removing a room that is already gone changes nothing.
constexpr const char* kRemoveRoom = R"(
dropRoom(ARGV[1])
return 1
)";

// HSET would create a missing hash, and such a half-made room would then block kAddRoom from using
// the name.
constexpr const char* kSetFlags = R"(
local room = 'qd:room:' .. ARGV[1]
if redis.call('EXISTS', room) == 1 then redis.call('HSET', room, 'open', ARGV[2], 'visible', ARGV[3]) end
return 1
)";

// ARGV: region, user, token, ttl ms. The oldest open visible room of a live process with a seat.
constexpr const char* kReserveRandom = R"(
for _, name in ipairs(redis.call('ZRANGE', 'qd:rooms:' .. ARGV[1], 0, -1)) do
  local room = 'qd:room:' .. name
  local f = redis.call('HMGET', room, 'pid', 'open', 'visible', 'max')
  if not f[1] then
    redis.call('ZREM', 'qd:rooms:' .. ARGV[1], name)
  elseif redis.call('EXISTS', 'qd:proc:' .. f[1]) == 1 and f[2] == '1' and f[3] == '1' then
    local max = tonumber(f[4])
    if max == 0 or seats(room, now) < max then return hold(name, room, ARGV[2], ARGV[3], tonumber(ARGV[4]), now) end
  end
end
return 'none'
)";

// ARGV: name, user, token, ttl ms.
constexpr const char* kReserveSeat = R"(
local room = 'qd:room:' .. ARGV[1]
local f = redis.call('HMGET', room, 'pid', 'open', 'max')
if not f[1] then return 'gone' end
if f[2] ~= '1' then return 'closed' end
local max = tonumber(f[3])
if max ~= 0 and seats(room, now) >= max then return 'full' end
return hold(ARGV[1], room, ARGV[2], ARGV[3], tonumber(ARGV[4]), now)
)";

// ARGV: name, token. The user id the seat was held for, and one more member.
constexpr const char* kClaim = R"(
local room = 'qd:room:' .. ARGV[1]
local expires = redis.call('ZSCORE', room .. ':pending', ARGV[2])
if not expires or tonumber(expires) < now then return false end
redis.call('ZREM', room .. ':pending', ARGV[2])
local user = redis.call('HGET', room .. ':users', ARGV[2])
redis.call('HDEL', room .. ':users', ARGV[2])
redis.call('HINCRBY', room, 'members', 1)
return user
)";

// A missing room reads as 0 members and is not written to, so a late leave cannot bring a removed
// room back as a bare hash. The count never drops below zero here.
constexpr const char* kMemberLeft = R"(
local room = 'qd:room:' .. ARGV[1]
if tonumber(redis.call('HGET', room, 'members') or '0') > 0 then redis.call('HINCRBY', room, 'members', -1) end
return 1
)";

// Fills 16 digits from the right, four bits at a time, keeping leading zeros: 0x2f gives fourteen
// zeros and then 2f.
std::string Hex(std::uint64_t v) {
    static const char* digits = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = digits[v & 15];
    return s;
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

// Lets a bare Reply(Script(...)) run a script and free its answer at once.
struct ReplyFree {
    void operator()(redisReply* r) const {
        if (r) freeReplyObject(r);
    }
};
using Reply = std::unique_ptr<redisReply, ReplyFree>;

// Nil and array replies read as an empty string. The length is passed along, so a value with zero
// bytes in it is not cut short.
std::string Str(const redisReply* r) {
    if (!r) return {};
    if (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS) return std::string(r->str, r->len);
    if (r->type == REDIS_REPLY_INTEGER) return std::to_string(r->integer);
    return {};
}

// Takes numbers sent as text too; whatever is not a number reads as 0.
long long Int(const redisReply* r) {
    if (!r) return 0;
    if (r->type == REDIS_REPLY_INTEGER) return r->integer;
    if (r->type == REDIS_REPLY_STRING) return std::atoll(r->str);
    return 0;
}

}  // namespace

std::optional<NetAddress> RedisDirectory::ParseUrl(const std::string& url) {
    static const std::string scheme = "redis://";
    if (url.rfind(scheme, 0) != 0) return std::nullopt;
    std::string rest = url.substr(scheme.size());
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    return NetAddress::Parse(rest);
}

RedisDirectory::RedisDirectory(NetAddress redis, const Clock& clock, Log* log, double processTimeout,
                               double reservationSeconds)
    : redis_(std::move(redis)), clock_(clock), log_(log), processTimeout_(processTimeout),
      reservationSeconds_(reservationSeconds) {
    std::random_device device;
    // Two draws fill the 64 bits. This is a random name and not the system's process id, which
    // could repeat between machines sharing one Redis.
    pid_ = Hex((static_cast<std::uint64_t>(device()) << 32) ^ device());
    tokens_.seed((static_cast<std::uint64_t>(device()) << 32) ^ device());
}

RedisDirectory::~RedisDirectory() {
    if (context_) redisFree(context_);
}

void RedisDirectory::Warn(const std::string& line) {
    if (log_) log_->Warning(line);
}

// A non-null context_ stands for a usable connection. Connecting is tried on demand, and attempts
// start at least a second apart: after one at 20.0, calls before 21.0 fail at once instead of each
// waiting out the connect timeout.
bool RedisDirectory::Connected() {
    if (context_) return true;
    const double now = clock_.Now();
    if (now < nextConnect_) return false;
    nextConnect_ = now + 1.0;
    const timeval connectTimeout{1, 0};
    context_ = redisConnectWithTimeout(redis_.host.c_str(), redis_.port, connectTimeout);
    // hiredis can return a context that holds only an error; it still has to be freed.
    if (!context_ || context_->err) {
        Warn("directory at redis://" + redis_.ToString() + " unreachable: " + (context_ ? context_->errstr : "out of memory"));
        if (context_) redisFree(context_);
        context_ = nullptr;
        return false;
    }
    const timeval commandTimeout{0, 500000};
    // Half a second at most for each read or write, as the calling thread waits for the answer.
    redisSetTimeout(context_, commandTimeout);
    return true;
}

// Runs one script with the shared helpers in front of it, since Lua sees a local only after its
// definition. The caller owns the reply and wraps it in a Reply; null stands for no connection, a
// lost one or a script error.
redisReply* RedisDirectory::Script(const char* script, const std::vector<std::string>& args) {
    if (!Connected()) return nullptr;
    const std::string body = std::string(kNow) + kDropRoom + kSeats + script;
    // The 0 says that no key names follow, so the scripts find everything in ARGV: one argument
    // makes four parts in all. The pointers borrow from body and args, which stay in place until
    // the command returns.
    std::vector<const char*> argv = {"EVAL", body.c_str(), "0"};
    std::vector<std::size_t> lengths = {4, body.size(), 1};
    for (const auto& a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    auto* reply = static_cast<redisReply*>(redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()));
    // After a failed command hiredis cannot use the context again, so it is dropped and a later
    // call reconnects.
    if (!reply) {
        Warn("directory at redis://" + redis_.ToString() + " lost: " + context_->errstr);
        redisFree(context_);
        context_ = nullptr;
        return nullptr;
    }
    // The script failed but the link is sound, so the connection is kept.
    if (reply->type == REDIS_REPLY_ERROR) {
        Warn("directory script failed: " + std::string(reply->str, reply->len));
        freeReplyObject(reply);
        return nullptr;
    }
    return reply;
}

bool RedisDirectory::Register(const std::string& address, const std::vector<std::string>& regions) {
    address_ = address;
    regions_ = Join(regions);
    // Reads the address and regions stored just above, so they must be set first. Without a
    // connection afterwards, context_ is null and the result false.
    Heartbeat({});
    return context_ != nullptr;
}

// The script rewrites the whole process hash, so a region left out of counts loses its old
// figures. It also restarts the expiry, so beats must come more often than processTimeout_: a
// timeout of 2.5 seconds is sent as 2500 milliseconds.
void RedisDirectory::Heartbeat(const std::vector<RegionCounts>& counts) {
    std::vector<std::string> args = {pid_, std::to_string(static_cast<long long>(processTimeout_ * 1000)), address_, regions_};
    for (const auto& c : counts) {
        args.insert(args.end(), {c.region + ":rooms", std::to_string(c.rooms), c.region + ":master",
                                 std::to_string(c.playersOnMaster), c.region + ":inrooms", std::to_string(c.playersInRooms)});
    }
    Reply(Script(kHeartbeat, args));
}

void RedisDirectory::Unregister() { Reply(Script(kUnregister, {pid_})); }

std::vector<msg::RegionEntry> RedisDirectory::Regions() {
    std::vector<msg::RegionEntry> out;
    Reply reply(Script(kProcesses, {}));
    if (!reply || reply->type != REDIS_REPLY_ARRAY) return out;
    // The reply is flat, an address followed by its regions. The first process seen for a region
    // wins, and a Redis set promises no order.
    for (std::size_t i = 0; i + 1 < reply->elements; i += 2) {
        const std::string address = Str(reply->element[i]);
        for (const auto& region : Split(Str(reply->element[i + 1]))) {
            bool listed = false;
            for (const auto& e : out) listed = listed || e.region == region;
            if (!listed) out.push_back({region, address});
        }
    }
    return out;
}

RegionFigures RedisDirectory::Figures(const std::string& region) {
    RegionFigures f;
    Reply reply(Script(kFigures, {region}));
    // A failed call gives the default figures, which a caller cannot tell from an error.
    if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements != 3) return f;
    f.rooms = static_cast<std::int32_t>(Int(reply->element[0]));
    f.playersOnMaster = static_cast<std::int32_t>(Int(reply->element[1]));
    f.playersInRooms = static_cast<std::int32_t>(Int(reply->element[2]));
    f.players = f.playersOnMaster + f.playersInRooms;
    return f;
}

// False for a name already taken in any region, and also when Redis gives no answer. The address
// is stored with the room, so a reservation can be answered from the room's hash alone.
bool RedisDirectory::AddRoom(const DirectoryRoom& room) {
    Reply reply(Script(kAddRoom, {room.name, room.region, pid_, address_, std::to_string(room.maxPlayers),
                                  room.isOpen ? "1" : "0", room.isVisible ? "1" : "0"}));
    return reply && Int(reply.get()) == 1;
}

void RedisDirectory::RemoveRoom(const std::string& room) { Reply(Script(kRemoveRoom, {room})); }

void RedisDirectory::SetFlags(const std::string& room, bool isOpen, bool isVisible) {
    Reply(Script(kSetFlags, {room, isOpen ? "1" : "0", isVisible ? "1" : "0"}));
}

// Both reserve scripts take the same four arguments, with where being a region for one and a room
// name for the other. Success is an array of name and address; a refusal is a single word, mapped
// below, and "none" falls through to NoRoomFound.
std::optional<Reservation> RedisDirectory::Reserve(const char* script, const std::string& where,
                                                   const std::string& userId, msg::Code& failure) {
    // Setting the lowest bit keeps the token from being 0. It travels as decimal text, because a
    // Lua number would round large 64-bit values.
    const std::uint64_t token = tokens_() | 1;
    Reply reply(Script(script, {where, userId, std::to_string(token),
                                std::to_string(static_cast<long long>(reservationSeconds_ * 1000))}));
    if (!reply) {
        failure = msg::Code::DirectoryUnavailable;
        return std::nullopt;
    }
    if (reply->type != REDIS_REPLY_ARRAY || reply->elements != 2) {
        const std::string why = Str(reply.get());
        failure = why == "closed" ? msg::Code::RoomClosed
                  : why == "full" ? msg::Code::RoomFull
                  : why == "gone" ? msg::Code::RoomGone
                                  : msg::Code::NoRoomFound;
        return std::nullopt;
    }
    return Reservation{Str(reply->element[0]), Str(reply->element[1]), token};
}

std::optional<Reservation> RedisDirectory::ReserveRandom(const std::string& region, const std::string& userId,
                                                         msg::Code& failure) {
    return Reserve(kReserveRandom, region, userId, failure);
}

std::optional<Reservation> RedisDirectory::ReserveSeat(const std::string& room, const std::string& userId,
                                                       msg::Code& failure) {
    return Reserve(kReserveSeat, room, userId, failure);
}

// A Lua false arrives as a nil reply, so an unknown, expired or already used token gives no user,
// just as an unreachable directory does.
std::optional<std::string> RedisDirectory::Claim(const std::string& room, std::uint64_t token) {
    Reply reply(Script(kClaim, {room, std::to_string(token)}));
    if (!reply || reply->type != REDIS_REPLY_STRING) return std::nullopt;
    return Str(reply.get());
}

void RedisDirectory::MemberLeft(const std::string& room) { Reply(Script(kMemberLeft, {room})); }

}  // namespace qd

#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/NetAddress.h"

namespace qd {

// A reply of Redis's protocol.
struct RedisReply {
    enum class Kind { Status, Error, Integer, Bulk, Nil, Array };
    Kind kind = Kind::Nil;
    std::string text;  // status, error or bulk string
    long long integer = 0;
    std::vector<RedisReply> elements;

    bool IsError() const { return kind == Kind::Error; }
    bool IsText() const { return kind == Kind::Bulk || kind == Kind::Status; }
};

// One blocking connection to a Redis server, made for a thread of its own. Every step has a time
// limit and every reply has bounds (its size, its depth, its counts), so that a server that hangs,
// or some other service answering on Redis's port, can neither hold the caller for long nor fill
// its memory: the command fails and the connection is closed.
class RedisConnection {
public:
    // Replies beyond these are not Redis answering our scripts.
    static constexpr std::size_t kMaxReplyBytes = 4 * 1024 * 1024;
    static constexpr std::size_t kMaxElements = 1 << 18;
    static constexpr int kMaxDepth = 8;

    RedisConnection(NetAddress address, double connectTimeout, double commandTimeout);
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    bool Connect(std::string& error);
    void Close();
    bool Connected() const { return fd_ >= 0; }

    // Sends the commands at once and reads their replies in order (an error reply is a reply).
    // Nothing when the connection fails, times out or the replies break the protocol or its
    // bounds; `error` then says why, and the connection is closed.
    std::optional<std::vector<RedisReply>> Pipeline(const std::vector<std::vector<std::string>>& commands,
                                                    std::string& error);
    std::optional<RedisReply> Command(const std::vector<std::string>& args, std::string& error);

    // Parses one reply at the start of `bytes`: the bytes it took, 0 when more are needed, or
    // nothing when the bytes are not a reply within the bounds. Public for the fuzz target.
    static std::optional<std::size_t> Parse(std::string_view bytes, RedisReply& reply);

private:
    bool WriteAll(const std::string& bytes, std::chrono::steady_clock::time_point deadline, std::string& error);
    bool Fill(std::chrono::steady_clock::time_point deadline, std::string& error);

    NetAddress address_;
    double connectTimeout_;
    double commandTimeout_;
    int fd_ = -1;
    std::string in_;  // read and not yet parsed
};

}  // namespace qd

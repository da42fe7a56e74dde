#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qd {

// Every message starts with its type and this version; a peer speaking another version is
// turned away rather than misread.
inline constexpr std::uint8_t kProtocolVersion = 2;
// The only game version this build plays with.
inline constexpr std::string_view kGameVersion = "1";

// Nicknames are shown over drones and in lists, so they stay short: at most 24 characters
// (code points) of well-formed UTF-8, which is never more than 96 bytes.
inline constexpr std::size_t kMaxNicknameCodePoints = 24;
inline constexpr std::size_t kMaxNicknameBytes = 96;
// Application ids, user ids, room names, region codes and template names.
inline constexpr std::size_t kMaxNameBytes = 64;
inline constexpr std::size_t kMaxAddressBytes = 255;
inline constexpr std::size_t kMaxMessageTextBytes = 255;

// An operation message never grows past this; the largest is the room a player joins, with
// every member and networked object in it.
inline constexpr std::size_t kMaxOperationBytes = 64 * 1024;
// Stream batches stay within one datagram, so a lost fragment never takes a whole batch.
inline constexpr std::size_t kMaxStreamBatchBytes = 1200;
inline constexpr std::size_t kMaxStreamRecordBytes = 255;
inline constexpr std::size_t kMaxListedObjects = 4096;

// Channels: operations and room events arrive reliably and in order; state streams are
// unreliable and sequenced (a late batch is dropped, never replayed); clock pings are
// unreliable so a resent ping never spoils a round-trip sample.
enum class Channel : std::uint8_t { Operations = 0, Streams = 1, Clock = 2 };
inline constexpr std::size_t kChannelCount = 3;

}  // namespace qd

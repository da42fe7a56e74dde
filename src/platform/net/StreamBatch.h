#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/net/Messages.h"

// State-stream batches, the one hot path of the protocol, kept compact by hand:
//
//   from a client  [13][version][count u8] then per write  [object id var][time u32 ms][length u8][values]
//   to a client    [47][version][base u32 ms][count u8] then [object id var][time i8 ms from base][length u8][values]
//
// Times are the writer's service clock in milliseconds. A relayed time more than 127 ms from the
// batch's base is written as -128 followed by the whole u32.
namespace qd::msg {

struct StreamRecord {
    std::uint32_t objectId = 0;
    std::uint32_t timeMs = 0;
    std::span<const std::uint8_t> values;  // views into the batch's bytes
};

inline constexpr std::size_t kStreamWritesHeader = 3;
inline constexpr std::size_t kStreamRelayHeader = 7;
inline constexpr std::size_t kMaxRecordsPerBatch = 255;

// The largest a record can take on the wire, for checking that it fits before appending.
inline constexpr std::size_t MaxRecordBytes(std::size_t values) { return 5 + 5 + 1 + values; }

void BeginStreamWrites(std::vector<std::uint8_t>& out);
void AppendStreamWrite(std::vector<std::uint8_t>& out, std::uint32_t objectId, std::uint32_t timeMs,
                       std::span<const std::uint8_t> values);

void BeginStreamRelay(std::vector<std::uint8_t>& out, std::uint32_t baseMs);
void AppendStreamRelay(std::vector<std::uint8_t>& out, std::uint32_t objectId, std::uint32_t timeMs,
                       std::span<const std::uint8_t> values);

inline std::size_t StreamBatchCount(const std::vector<std::uint8_t>& batch, std::size_t header) {
    return batch.size() >= header ? batch[header - 1] : 0;
}

// Both fill `out` (cleared first) and take the whole batch or nothing.
bool DecodeStreamWrites(std::span<const std::uint8_t> bytes, std::vector<StreamRecord>& out, Fault& fault);
bool DecodeStreamRelay(std::span<const std::uint8_t> bytes, std::vector<StreamRecord>& out, Fault& fault);

}  // namespace qd::msg

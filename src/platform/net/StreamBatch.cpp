/*
 * Writes and parses the two state-stream batches, the one clients send and the one relayed to
 * them. A Begin call clears the buffer and writes a header whose last byte is a record count of
 * zero; each Append call adds one record and raises that byte in place, so the buffer is a
 * complete batch after either. Both decoders share one template and differ only in how they read
 * the header's remainder and a record's time.
 */
#include "platform/net/StreamBatch.h"

#include "platform/net/ByteReader.h"
#include "platform/net/ByteWriter.h"
#include "platform/net/ProtocolLimits.h"

namespace qd::msg {
namespace {

// Kept out of the range of one-byte offsets, so an offset of exactly -128 ms is written as a whole
// time too.
constexpr std::int8_t kWholeTime = -128;

bool ReadHeader(ByteReader& r, Type expected, Fault& fault) {
    const auto type = static_cast<Type>(r.U8());
    const std::uint8_t version = r.U8();
    // Tested before the type, so an empty or one-byte message counts as truncated and not as an
    // unknown type.
    if (!r.Ok()) {
        fault = Fault::Truncated;
        return false;
    }
    if (type != expected) {
        fault = Fault::UnknownType;
        return false;
    }
    if (version != kProtocolVersion) {
        fault = Fault::WrongVersion;
        return false;
    }
    return true;
}

bool ReadValues(ByteReader& r, StreamRecord& record, Fault& fault) {
    const std::size_t length = r.U8();
    record.values = r.Bytes(length);
    if (!r.Ok()) fault = Fault::Truncated;
    return r.Ok();
}

// Each record takes at least 3 bytes, so a count the rest cannot hold is a lie.
bool CountFits(ByteReader& r, std::size_t count, Fault& fault) {
    if (count * 3 > r.Remaining()) {
        fault = Fault::BadCount;
        return false;
    }
    return true;
}

bool Finish(ByteReader& r, Fault& fault) {
    if (!r.AtEnd()) {
        fault = Fault::TrailingBytes;
        return false;
    }
    return true;
}

// The count is the last header byte, index 2 for writes and 6 for a relay. Being one byte, it
// would wrap to 0 on the 256th record, so callers must stop at kMaxRecordsPerBatch.
void Bump(std::vector<std::uint8_t>& out, std::size_t header) { ++out[header - 1]; }

}  // namespace

void BeginStreamWrites(std::vector<std::uint8_t>& out) {
    out.clear();
    ByteWriter w(out);
    w.U8(static_cast<std::uint8_t>(Type::StreamWrites));
    w.U8(kProtocolVersion);
    w.U8(0);
}

void AppendStreamWrite(std::vector<std::uint8_t>& out, std::uint32_t objectId, std::uint32_t timeMs,
                       std::span<const std::uint8_t> values) {
    ByteWriter w(out);
    w.VarU32(objectId);
    w.U32(timeMs);
    // The length has one byte on the wire, so the caller must pass at most 255 bytes of values.
    w.U8(static_cast<std::uint8_t>(values.size()));
    w.Bytes(values);
    Bump(out, kStreamWritesHeader);
}

void BeginStreamRelay(std::vector<std::uint8_t>& out, std::uint32_t baseMs) {
    out.clear();
    ByteWriter w(out);
    w.U8(static_cast<std::uint8_t>(Type::StreamRelay));
    w.U8(kProtocolVersion);
    w.U32(baseMs);
    w.U8(0);
}

void AppendStreamRelay(std::vector<std::uint8_t>& out, std::uint32_t objectId, std::uint32_t timeMs,
                       std::span<const std::uint8_t> values) {
    // The base is read back from bytes 2 to 5, lowest first, so the buffer must have been started
    // by BeginStreamRelay.
    const std::uint32_t base = out[2] | (out[3] << 8) | (out[4] << 16) | (static_cast<std::uint32_t>(out[5]) << 24);
    // Widened to 64 bits so that a time before the base gives a negative offset. With base 1000,
    // time 1100 becomes the single byte 100, while 1200 is 200 ms away and takes the marker plus
    // four bytes.
    const std::int64_t delta = static_cast<std::int64_t>(timeMs) - base;
    ByteWriter w(out);
    w.VarU32(objectId);
    if (delta > kWholeTime && delta <= 127) {
        w.I8(static_cast<std::int8_t>(delta));
    } else {
        w.I8(kWholeTime);
        w.U32(timeMs);
    }
    w.U8(static_cast<std::uint8_t>(values.size()));
    w.Bytes(values);
    Bump(out, kStreamRelayHeader);
}

namespace {

// The shape both batches share: header, then a count and that many records. `readHeader` takes
// what sits between the version and the count, `readTime` each record's time.
template <typename ReadHeaderRest, typename ReadTime>
bool ReadBatch(std::span<const std::uint8_t> bytes, Type type, std::vector<StreamRecord>& out, Fault& fault,
               ReadHeaderRest readHeader, ReadTime readTime) {
    out.clear();
    fault = Fault::None;
    if (bytes.size() > kMaxStreamBatchBytes) {
        fault = Fault::Oversized;
        return false;
    }
    ByteReader r(bytes);
    if (!ReadHeader(r, type, fault)) return false;
    readHeader(r);
    const std::size_t count = r.U8();
    if (!r.Ok()) {
        fault = Fault::Truncated;
        return false;
    }
    if (!CountFits(r, count, fault)) return false;
    for (std::size_t i = 0; i < count; ++i) {
        StreamRecord record;
        record.objectId = r.VarU32();
        record.timeMs = readTime(r);
        if (!r.Ok()) {
            fault = Fault::Truncated;
            return false;
        }
        if (!ReadValues(r, record, fault)) return false;
        // The record's values still point into `bytes`, so that buffer must outlive the use of
        // `out`.
        out.push_back(record);
    }
    return Finish(r, fault);
}

bool ReadStreamWrites(std::span<const std::uint8_t> bytes, std::vector<StreamRecord>& out, Fault& fault) {
    return ReadBatch(
        bytes, Type::StreamWrites, out, fault, [](ByteReader&) {}, [](ByteReader& r) { return r.U32(); });
}

bool ReadStreamRelay(std::span<const std::uint8_t> bytes, std::vector<StreamRecord>& out, Fault& fault) {
    // Set by the header reader before any record's time is read, which is why both lambdas hold it
    // by reference.
    std::uint32_t base = 0;
    return ReadBatch(
        bytes, Type::StreamRelay, out, fault, [&](ByteReader& r) { base = r.U32(); },
        [&](ByteReader& r) {
            const std::int8_t delta = r.I8();
            return delta == kWholeTime ? r.U32() : static_cast<std::uint32_t>(static_cast<std::int64_t>(base) + delta);
        });
}

}  // namespace

// A batch that fails part-way leaves nothing behind.
bool DecodeStreamWrites(std::span<const std::uint8_t> bytes, std::vector<StreamRecord>& out, Fault& fault) {
    if (ReadStreamWrites(bytes, out, fault)) return true;
    out.clear();
    return false;
}

bool DecodeStreamRelay(std::span<const std::uint8_t> bytes, std::vector<StreamRecord>& out, Fault& fault) {
    if (ReadStreamRelay(bytes, out, fault)) return true;
    out.clear();
    return false;
}

}  // namespace qd::msg

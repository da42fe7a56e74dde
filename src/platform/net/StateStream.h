#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/net/ByteReader.h"
#include "platform/net/ByteWriter.h"

namespace qd {

// One write or read of a networked object's state stream. Values carry no type tags: both ends
// come from the same template and take the same values in the same order, so a drone's write of
// health, firing flag, position, displacement and three rotation bytes is exactly 32 bytes.
// A read past the end yields zeros and marks the stream failed.
class StateStream {
public:
    // Writing into `out` (cleared first).
    explicit StateStream(std::vector<std::uint8_t>& out) : out_(&out), reader_({}) { out.clear(); }
    // Reading what another member wrote.
    explicit StateStream(std::span<const std::uint8_t> values) : reader_(values) {}

    bool IsWriting() const { return out_ != nullptr; }
    bool IsReading() const { return out_ == nullptr; }
    bool Ok() const { return out_ || reader_.Ok(); }

    void WriteInt32(std::int32_t v) {
        if (out_) Writer().I32(v);
    }
    void WriteBool(bool v) {
        if (out_) Writer().Bool(v);
    }
    void WriteFloat(float v) {
        if (out_) Writer().F32(v);
    }
    void WriteFloat3(float x, float y, float z) {
        WriteFloat(x);
        WriteFloat(y);
        WriteFloat(z);
    }
    void WriteBytes(std::span<const std::uint8_t> bytes) {
        if (out_) Writer().Bytes(bytes);
    }

    std::int32_t ReadInt32() { return reader_.I32(); }
    bool ReadBool() { return reader_.U8() != 0; }
    float ReadFloat() { return reader_.F32(); }
    void ReadFloat3(float& x, float& y, float& z) {
        x = ReadFloat();
        y = ReadFloat();
        z = ReadFloat();
    }
    // Fills `out` whole, or with zeros when the write was shorter.
    void ReadBytes(std::span<std::uint8_t> out) {
        const auto bytes = reader_.Bytes(out.size());
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = i < bytes.size() ? bytes[i] : 0;
    }

private:
    ByteWriter Writer() { return ByteWriter(*out_); }

    std::vector<std::uint8_t>* out_ = nullptr;
    ByteReader reader_;
};

}  // namespace qd

#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace qd {

// Appends little-endian values to a byte buffer it does not own, so that one buffer can be
// reused for every message of a frame without allocating again.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void U8(std::uint8_t v) { out_.push_back(v); }
    void I8(std::int8_t v) { out_.push_back(static_cast<std::uint8_t>(v)); }
    void Bool(bool v) { out_.push_back(v ? 1 : 0); }
    void U16(std::uint16_t v) { Little(v); }
    void I16(std::int16_t v) { Little(static_cast<std::uint16_t>(v)); }
    void U32(std::uint32_t v) { Little(v); }
    void I32(std::int32_t v) { Little(static_cast<std::uint32_t>(v)); }
    void U64(std::uint64_t v) { Little(v); }
    void F32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Little(bits);
    }
    void F64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Little(bits);
    }
    // Seven bits a byte, low first: ids and counts below 128 take one byte.
    void VarU32(std::uint32_t v) {
        while (v >= 0x80) {
            out_.push_back(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        out_.push_back(static_cast<std::uint8_t>(v));
    }
    // A length byte, then the bytes. Callers keep strings within their limits beforehand.
    void String8(std::string_view s) {
        U8(static_cast<std::uint8_t>(s.size()));
        Bytes({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
    }
    void Bytes(std::span<const std::uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }

    std::size_t Size() const { return out_.size(); }

private:
    template <typename T>
    void Little(T v) {
        for (std::size_t i = 0; i < sizeof(T); ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

    std::vector<std::uint8_t>& out_;
};

}  // namespace qd

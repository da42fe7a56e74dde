#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace qd {

// Reads little-endian values from bytes a peer sent. Every read checks the length first; after
// the first short read the reader stays failed and every later read yields zero, so a decoder
// can read a whole record and test Ok() once at the end.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool Ok() const { return ok_; }
    std::size_t Remaining() const { return ok_ ? bytes_.size() - at_ : 0; }
    bool AtEnd() const { return ok_ && at_ == bytes_.size(); }
    void Fail() { ok_ = false; }
    // Failed on a value out of range rather than on running out of bytes.
    bool BadValue() const { return badValue_; }

    std::uint8_t U8() { return Take<std::uint8_t>(); }
    std::int8_t I8() { return static_cast<std::int8_t>(Take<std::uint8_t>()); }
    // Anything but 0 or 1 is not a boolean we wrote.
    bool Bool() {
        const std::uint8_t v = U8();
        if (v > 1) Invalid();
        return v == 1;
    }
    std::uint16_t U16() { return Take<std::uint16_t>(); }
    std::int16_t I16() { return static_cast<std::int16_t>(Take<std::uint16_t>()); }
    std::uint32_t U32() { return Take<std::uint32_t>(); }
    std::int32_t I32() { return static_cast<std::int32_t>(Take<std::uint32_t>()); }
    std::uint64_t U64() { return Take<std::uint64_t>(); }
    float F32() {
        const std::uint32_t bits = U32();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    double F64() {
        const std::uint64_t bits = U64();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // At most five bytes, and the fifth may carry only the top four bits.
    std::uint32_t VarU32() {
        std::uint32_t v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const std::uint8_t b = U8();
            if (!ok_) return 0;
            if (shift == 28 && (b & 0xF0)) {
                Invalid();
                return 0;
            }
            v |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        ok_ = false;
        return 0;
    }
    // A length byte, then that many bytes, viewed in place.
    std::string_view String8() {
        const std::size_t n = U8();
        const auto bytes = Bytes(n);
        return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    }
    std::span<const std::uint8_t> Bytes(std::size_t n) {
        if (!ok_ || bytes_.size() - at_ < n) {
            ok_ = false;
            return {};
        }
        const auto view = bytes_.subspan(at_, n);
        at_ += n;
        return view;
    }

private:
    void Invalid() {
        ok_ = false;
        badValue_ = true;
    }

    template <typename T>
    T Take() {
        if (!ok_ || bytes_.size() - at_ < sizeof(T)) {
            ok_ = false;
            return 0;
        }
        T v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(static_cast<T>(bytes_[at_ + i]) << (8 * i));
        at_ += sizeof(T);
        return v;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
    bool badValue_ = false;
};

}  // namespace qd

/*
 * Spells bytes as hex text; the string_view overload reinterprets its characters as unsigned bytes
 * and passes them to the span one.
 */
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qd {

// Lower-case hex digits, two for each byte.
inline std::string ToHex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        // High half first: 0x3f gives 3, then f.
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 15]);
    }
    return hex;
}

inline std::string ToHex(std::string_view text) {
    return ToHex({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace qd

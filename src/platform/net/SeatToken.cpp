/*
 * Makes seat tokens and converts them to and from hex text, where FromHex accepts only text that
 * Hex could have written.
 */
#include "platform/net/SeatToken.h"

#include "platform/core/Hex.h"
#include "platform/core/SecureRandom.h"

namespace qd {

SeatToken SeatToken::Random() {
    SeatToken token;
    SecureRandomBytes(token.bytes);
    return token;
}

std::string SeatToken::Hex() const { return ToHex(bytes); }

std::optional<SeatToken> SeatToken::FromHex(std::string_view hex) {
    // Checked first so that the loop's reads, up to hex[31], stay inside the view.
    if (hex.size() != kBytes * 2) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    SeatToken token;
    for (std::size_t i = 0; i < kBytes; ++i) {
        const int high = digit(hex[2 * i]);
        const int low = digit(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // For the pair "a7", high is 10 and low is 7, giving 10 * 16 + 7 = 167.
        token.bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return token;
}

bool operator==(const SeatToken& a, const SeatToken& b) { return ConstantTimeEqual(a.bytes, b.bytes); }

}  // namespace qd

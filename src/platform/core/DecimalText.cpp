#include "platform/core/DecimalText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace qd::DecimalText {

namespace {

__extension__ using Wide = unsigned __int128;

constexpr int kMostDecimals = 40;
// The fast way works in whole numbers of 128 bits: a double's 53-bit mantissa times 10^8 at most.
constexpr int kFastDecimals = 8;
constexpr std::uint64_t kPowers[kFastDecimals + 1] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// printf writes the exact value rounded to `decimals` places, halves to even. A double is
// m * 2^-k exactly, so value * 10^decimals is the whole number m * 10^decimals shifted right by k
// places, and the bits shifted out say how to round it: the same answer, in exact arithmetic.
// False for what does not fit (whole parts of 18 digits and more, many decimals, nan, inf).
bool AppendFast(std::string& out, double value, int decimals) {
    if (decimals > kFastDecimals || !std::isfinite(value)) return false;
    const double magnitude = std::fabs(value);
    if (!(magnitude * static_cast<double>(kPowers[decimals]) < 1e18)) return false;
    // magnitude = mantissa * 2^-shift, read straight from its bits.
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const auto biased = static_cast<int>(bits >> 52);
    const std::uint64_t stored = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t mantissa = biased == 0 ? stored : stored | (std::uint64_t{1} << 52);
    const int shift = biased == 0 ? 1074 : 1075 - biased;
    std::uint64_t n = 0;
    if (shift <= 0) {
        n = (mantissa << -shift) * kPowers[decimals];  // a whole number already, and below 10^18
    } else if (shift < 120) {
        const Wide scaled = static_cast<Wide>(mantissa) * kPowers[decimals];
        const Wide whole = scaled >> shift;
        const Wide rest = scaled - (whole << shift);
        const Wide half = static_cast<Wide>(1) << (shift - 1);
        n = static_cast<std::uint64_t>(whole);
        if (rest > half || (rest == half && (n & 1) != 0)) ++n;
    }  // else below 2^-66: zero at any of these decimals

    char buffer[32];
    char* end = buffer + sizeof buffer;
    char* p = end;
    for (int i = 0; i < decimals; ++i) {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    if (decimals > 0) *--p = '.';
    do {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    // printf keeps the sign of a negative value that rounds to zero, and of -0.
    if (std::signbit(value)) *--p = '-';
    out.append(p, end);
    return true;
}

}  // namespace

void Append(std::string& out, double value, int decimals) {
    decimals = std::clamp(decimals, 0, kMostDecimals);
    if (AppendFast(out, value, decimals)) return;
    // Wide enough for the largest double, 309 digits and a sign, with the most decimals.
    char buffer[360];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error == std::errc{}) out.append(buffer, end);
}

std::string Format(double value, int decimals) {
    std::string text;
    Append(text, value, decimals);
    return text;
}

}  // namespace qd::DecimalText

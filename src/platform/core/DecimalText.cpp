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

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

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

    // Written from the last digit back, two at a time.
    char buffer[32];
    char* end = buffer + sizeof buffer;
    char* p = end;
    auto pair = [&p](std::uint64_t two) {
        p -= 2;
        p[0] = kDigitPairs[2 * two];
        p[1] = kDigitPairs[2 * two + 1];
    };
    int left = decimals;
    for (; left >= 2; left -= 2) {
        pair(n % 100);
        n /= 100;
    }
    if (left == 1) {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    if (decimals > 0) *--p = '.';
    while (n >= 100) {
        pair(n % 100);
        n /= 100;
    }
    if (n >= 10) {
        pair(n);
    } else {
        *--p = static_cast<char>('0' + n);
    }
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

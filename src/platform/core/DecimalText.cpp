#include "platform/core/DecimalText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace qd::DecimalText {

namespace {

constexpr int kMostDecimals = 40;
// The fast way works in whole numbers below 2^53, where every double is a whole number exactly.
constexpr int kFastDecimals = 8;
constexpr double kFastLimit = 9007199254740992.0;  // 2^53
constexpr double kPowers[kFastDecimals + 1] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

// printf's answer is the exact value rounded to `decimals` places, halves to even. When value
// times 10^decimals comes out exact (always so for a float with up to 8 places: 24 bits of
// mantissa times at most 19 bits of 5^8), rounding that product to a whole number is the same
// rounding, done with exact operations only. False when the product is not exact.
bool AppendFast(std::string& out, double value, int decimals) {
    if (decimals > kFastDecimals || !std::isfinite(value)) return false;
    const double scale = kPowers[decimals];
    const double magnitude = std::fabs(value);
    const double product = magnitude * scale;
    if (!(product < kFastLimit) || std::fma(magnitude, scale, -product) != 0.0) return false;
    double whole = std::floor(product);
    const double rest = product - whole;  // exact: both below 2^53, whole <= product
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    auto n = static_cast<std::uint64_t>(whole);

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

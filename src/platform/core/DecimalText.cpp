#include "platform/core/DecimalText.h"

#include <algorithm>
#include <charconv>

namespace qd::DecimalText {

void Append(std::string& out, double value, int decimals) {
    // Wide enough for the largest double, 309 digits and a sign, with the most decimals.
    char buffer[360];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, std::clamp(decimals, 0, 40));
    if (error == std::errc{}) out.append(buffer, end);
}

std::string Format(double value, int decimals) {
    std::string text;
    Append(text, value, decimals);
    return text;
}

}  // namespace qd::DecimalText

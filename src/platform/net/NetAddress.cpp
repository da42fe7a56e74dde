/*
 * Splits "host:port" at the last colon and accepts it when the host has plain name characters and
 * the port is a number from 1 to 65535.
 */
#include "platform/net/NetAddress.h"

#include <cctype>

namespace qd {

std::optional<NetAddress> NetAddress::Parse(const std::string& text) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon > 253) return std::nullopt;
    NetAddress a;
    a.host = text.substr(0, colon);
    for (const char c : a.host) {
        // A second colon ends up in the host and fails here.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return std::nullopt;
    }
    const std::string port = text.substr(colon + 1);
    if (port.empty() || port.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (const char c : port) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        // Five digits at most, so the value cannot overflow.
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return std::nullopt;
    a.port = static_cast<std::uint16_t>(value);
    return a;
}

}  // namespace qd

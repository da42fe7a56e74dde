#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qd {

// "host:port", the way addresses travel in settings, the directory and the protocol.
struct NetAddress {
    std::string host;
    std::uint16_t port = 0;

    std::string ToString() const { return host + ":" + std::to_string(port); }
    // Nothing when the text is not a host name or IPv4 address, a colon and a port 1-65535.
    static std::optional<NetAddress> Parse(const std::string& text);
};

}  // namespace qd

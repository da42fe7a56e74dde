#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qd {

// The proof that a seat in a room was held for its bearer, handed out by a master server and
// shown to the game server that holds the room. Whoever shows it takes the seat as the user it
// was held for, so it is 128 bits from the system's cryptographic source, and it is compared in
// constant time.
struct SeatToken {
    static constexpr std::size_t kBytes = 16;
    std::array<std::uint8_t, kBytes> bytes{};

    static SeatToken Random();
    // 32 lower-case hex digits, as the shared directory keeps it.
    std::string Hex() const;
    static std::optional<SeatToken> FromHex(std::string_view hex);

    friend bool operator==(const SeatToken& a, const SeatToken& b);
};

}  // namespace qd

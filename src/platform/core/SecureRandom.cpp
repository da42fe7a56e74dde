#include "platform/core/SecureRandom.h"

#include "platform/core/Hex.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace qd {

void SecureRandomBytes(std::span<std::uint8_t> out) {
    std::size_t filled = 0;
    while (filled < out.size()) {
        const ssize_t got = getrandom(out.data() + filled, out.size() - filled, 0);
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
        } else if (got < 0 && errno != EINTR) {
            // Handing out a guessable token would be worse than stopping.
            std::fprintf(stderr, "quadrift: the system's random source failed (errno %d)\n", errno);
            std::abort();
        }
    }
}

std::string SecureRandomHex(std::size_t bytes) {
    std::vector<std::uint8_t> raw(bytes);
    SecureRandomBytes(raw);
    return ToHex(raw);
}

bool ConstantTimeEqual(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    if (a.size() != b.size()) return false;
    std::uint8_t difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<std::uint8_t>(a[i] ^ b[i]);
    // Read through a volatile so the compiler cannot turn the loop into an early exit.
    volatile std::uint8_t result = difference;
    return result == 0;
}

}  // namespace qd

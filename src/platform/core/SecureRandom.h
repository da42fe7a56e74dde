#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace qd {

// Bytes from the system's cryptographic source, for what a stranger must not be able to guess
// (seat tokens, room names, process ids in a shared directory). Unlike Random this cannot be
// seeded: a sequence that can be replayed can be predicted.
void SecureRandomBytes(std::span<std::uint8_t> out);
// `bytes` random bytes as lower-case hex digits.
std::string SecureRandomHex(std::size_t bytes);

// Whether the two are equal, taking as long whatever they hold, so that the time of a refusal
// tells nothing about how much of a guess was right.
bool ConstantTimeEqual(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

}  // namespace qd

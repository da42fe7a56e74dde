/*
 * Checks, counts and escapes UTF-8 text. The public functions walk the text with one strict
 * decoder that returns a length of 0 for a malformed sequence: counting and the printable test
 * give up there, while escaping writes out one byte and tries again at the next.
 */
#include "platform/net/Utf8.h"

#include <cstdint>

namespace qd {
namespace {

// The code point at `i` and its length in bytes; a length of 0 when the bytes there are not
// well-formed UTF-8.
std::size_t Decode(std::string_view text, std::size_t i, std::uint32_t& cp) {
    const auto b0 = static_cast<std::uint8_t>(text[i]);
    std::size_t length;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    // Tested before the continuation bytes are read, so a sequence cut off by the end of the text
    // is malformed and never read past.
    if (text.size() - i < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<std::uint8_t>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects a value that a shorter form could hold: C0 80 decodes to 0, below the 0x80 that two
    // bytes must reach.
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

bool IsControl(std::uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

}  // namespace

std::optional<std::size_t> Utf8CodePoints(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        std::uint32_t cp = 0;
        const std::size_t length = Decode(text, i, cp);
        if (length == 0) return std::nullopt;
        i += length;
    }
    return count;
}

bool IsPrintableUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = 0;
        const std::size_t length = Decode(text, i, cp);
        if (length == 0 || IsControl(cp)) return false;
        i += length;
    }
    return true;
}

std::string EscapeForLog(std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = 0;
        const std::size_t length = Decode(text, i, cp);
        if (length > 0 && !IsControl(cp) && cp != '\\') {
            out.append(text, i, length);
            i += length;
            continue;
        }
        // The length matters as well as the value: the overlong pair C1 9C leaves 0x5C, a
        // backslash, in `cp` but has length 0, so it comes out as \xc1\x9c.
        if (length == 1 && cp == '\\') {
            out += "\\\\";
        } else {
            const auto b = static_cast<std::uint8_t>(text[i]);
            out += "\\x";
            out.push_back(kDigits[b >> 4]);
            out.push_back(kDigits[b & 15]);
        }
        // A control character's bytes, or the first byte of a broken sequence, one at a time.
        i += 1;
    }
    return out;
}

}  // namespace qd

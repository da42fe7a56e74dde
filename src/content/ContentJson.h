#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace qd {

// How much of a content file the game is willing to read: a file past these is a mistake or
// an attack, and is refused before it costs the game its memory.
struct ContentLimits {
    std::size_t maxBytes = 1 << 20;
    // Objects and arrays inside one another; the game's own files go five deep.
    int maxDepth = 32;
};

// The whole of a content file, at most `limits.maxBytes`. Throws ContentError naming the file.
std::string ReadContentFile(const std::filesystem::path& file, std::size_t maxBytes);

// Parses a content file's text. Every fault, whether bad syntax, a number too large for a
// double, nesting past the limit or a key written twice in one object, throws ContentError with
// one line: `source`, the place in the file and what is wrong.
nlohmann::json ParseContentJson(std::string_view text, const std::string& source, int maxDepth);

// Both at once.
nlohmann::json LoadContentJson(const std::filesystem::path& file, const ContentLimits& limits);

}  // namespace qd

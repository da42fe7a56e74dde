#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace qd {

// The number of code points in well-formed UTF-8 (no overlong forms, no surrogates, nothing
// past U+10FFFF), or nothing when the text is not.
std::optional<std::size_t> Utf8CodePoints(std::string_view text);

}  // namespace qd

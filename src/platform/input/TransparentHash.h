#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qd {

// Lets string-keyed hash maps be searched with a string_view without building a string.
struct TransparentHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    std::size_t operator()(const std::string& s) const { return std::hash<std::string_view>{}(s); }
    std::size_t operator()(const char* s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace qd

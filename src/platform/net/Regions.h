#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace qd {

// The service's regions, in the order the region statistics screen lists them.
inline constexpr std::array<std::string_view, 12> kRegionCodes = {"asia", "au",  "cae", "eu", "in", "jp",
                                                                  "ru",   "rue", "sa",  "kr", "us", "usw"};

inline bool IsRegionCode(std::string_view code) {
    return std::find(kRegionCodes.begin(), kRegionCodes.end(), code) != kRegionCodes.end();
}

}  // namespace qd

#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace qd {

// A parameter is a whole number or a text, and the two are kept apart: 5 and "5" differ.
using AnalyticsValue = std::variant<std::int64_t, std::string>;
// In the caller's order, which is the order they are reported in.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsEvent {
    std::string name;
    AnalyticsParameters parameters;
};

}  // namespace qd

/*
 * Write and Clear change two parallel vectors together, so one index names the same entry in both.
 */
#include "platform/core/CapturingLogSink.h"

#include <algorithm>

namespace qd {

void CapturingLogSink::Write(LogLevel level, std::string_view line) {
    // Copies the text, as the view's characters may not outlive the call.
    lines.emplace_back(line);
    levels.push_back(level);
}

const std::vector<std::string>& CapturingLogSink::Lines() const { return lines; }

const std::vector<LogLevel>& CapturingLogSink::Levels() const { return levels; }

bool CapturingLogSink::Contains(std::string_view line) const {
    return std::ranges::any_of(lines, [line](const std::string& l) { return l == line; });
}

bool CapturingLogSink::ContainsPrefix(std::string_view prefix) const {
    // An empty prefix matches any stored line, yet gives false when none is stored.
    return std::ranges::any_of(lines, [prefix](const std::string& l) { return l.starts_with(prefix); });
}

void CapturingLogSink::Clear() {
    lines.clear();
    levels.clear();
}

}  // namespace qd

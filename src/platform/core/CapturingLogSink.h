#pragma once

#include "platform/core/LogSink.h"

#include <string>
#include <string_view>
#include <vector>

namespace qd {

// Keeps every line it is given, so tests can assert on what the game logged.
class CapturingLogSink : public LogSink {
public:
    void Write(LogLevel level, std::string_view line) override;

    const std::vector<std::string>& Lines() const;
    // The level of each entry of Lines(), index for index.
    const std::vector<LogLevel>& Levels() const;

    // Whether some line equals `line` exactly.
    bool Contains(std::string_view line) const;
    bool ContainsPrefix(std::string_view prefix) const;
    void Clear();

private:
    std::vector<std::string> lines;
    std::vector<LogLevel> levels;
};

}  // namespace qd

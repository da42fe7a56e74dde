#pragma once

#include <string_view>

namespace qd {

enum class LogLevel { Debug, Warning, Error };

// Where engine log lines end up. A sink is told one whole line at a time, without a newline.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

}  // namespace qd

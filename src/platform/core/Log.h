#pragma once

#include "platform/core/LogSink.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace qd {

// The engine's debug log. The player never sees it; lines go to whatever sinks are attached,
// and with none attached every call returns at once.
// Sinks are called with the log's lock held, so a sink must not write back into the same log.
class Log {
public:
    Log() = default;
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void AddSink(std::shared_ptr<LogSink> sink);
    void RemoveSink(const LogSink* sink);

    void Debug(std::string_view line);
    void Warning(std::string_view line);
    void Error(std::string_view line);

    // Lets a caller skip building an expensive line when nobody listens.
    bool HasSinks() const;

private:
    void Write(LogLevel level, std::string_view line);

    mutable std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks;
    // Read without the lock so that a log nobody listens to costs one load per line.
    std::atomic<bool> anySinks{false};
};

}  // namespace qd

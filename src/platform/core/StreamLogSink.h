#pragma once

#include "platform/core/LogSink.h"

#include <cstdio>
#include <filesystem>

namespace qd {

// Writes "[debug] line", "[warning] line" or "[error] line" per entry, flushed at once so that a
// crash keeps everything logged before it.
class StreamLogSink : public LogSink {
public:
    // Writes to a stream it does not own (stderr, say).
    explicit StreamLogSink(std::FILE* stream);
    // Appends to `file`. When it cannot be opened this says so once on stderr and drops the lines.
    explicit StreamLogSink(const std::filesystem::path& file);
    ~StreamLogSink() override;

    StreamLogSink(const StreamLogSink&) = delete;
    StreamLogSink& operator=(const StreamLogSink&) = delete;

    void Write(LogLevel level, std::string_view line) override;

private:
    std::FILE* stream = nullptr;
    bool ownsStream = false;
};

}  // namespace qd

/*
 * Writes each log entry as one tagged line to a stdio stream, either borrowed from the caller or
 * opened and closed by the sink itself.
 */
#include "platform/core/StreamLogSink.h"

#include <cerrno>
#include <cstring>

namespace qd {

namespace {

const char* LevelTag(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached for a level outside the three cases, so the line still gets a tag.
    return "log";
}

}  // namespace

StreamLogSink::StreamLogSink(std::FILE* stream_) : stream(stream_) {}

StreamLogSink::StreamLogSink(const std::filesystem::path& file) : ownsStream(true) {
    stream = std::fopen(file.c_str(), "a");
    if (stream == nullptr) {
        std::fprintf(stderr, "log: cannot open %s for appending (%s); log lines are dropped\n", file.c_str(),
                     std::strerror(errno));
    }
}

StreamLogSink::~StreamLogSink() {
    // A borrowed stream stays open for its other users, and fclose must not be given the null left
    // by a failed open.
    if (ownsStream && stream != nullptr) {
        std::fclose(stream);
    }
}

void StreamLogSink::Write(LogLevel level, std::string_view line) {
    if (stream == nullptr) {
        return;
    }
    // Held across the pieces so that lines from two sinks sharing stderr never interleave.
    flockfile(stream);
    std::fprintf(stream, "[%s] ", LevelTag(level));
    // Written by length, because a string_view need not end in a null character.
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    funlockfile(stream);
    std::fflush(stream);
}

}  // namespace qd

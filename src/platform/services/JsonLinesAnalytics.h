#pragma once

#include "platform/services/AnalyticsService.h"

#include <cstdio>
#include <filesystem>

namespace qd {

// Appends each event to a file as one JSON object per line:
//   {"event":"maps_found","params":{"times":3},"time":"2024-05-01T12:00:00.250Z"}
// Parameters keep the caller's order; the time is UTC. Each line is flushed as it is written.
// A file that cannot be opened is reported once on stderr, naming it, and the events are dropped.
// A file whose last line has no end, as a crash leaves it, gets one before the next event, so
// that the cut line costs only itself.
class JsonLinesAnalytics : public AnalyticsService {
public:
    // Quiet: the player has been told already that the profile keeps nothing.
    enum class Failure { Reported, Quiet };
    explicit JsonLinesAnalytics(std::filesystem::path file, Failure failure = Failure::Reported);
    ~JsonLinesAnalytics() override;

    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

    void CustomEvent(std::string_view name, const AnalyticsParameters& parameters = {}) override;

private:
    std::filesystem::path path;
    std::FILE* stream = nullptr;
    // The file's last line was cut short (a crash mid-write): the next event starts a line.
    bool startLine = false;
};

}  // namespace qd

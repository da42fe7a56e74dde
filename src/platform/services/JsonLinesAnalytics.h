#pragma once

#include "platform/services/AnalyticsService.h"

#include <cstdio>
#include <filesystem>

namespace qd {

// Appends each event to a file as one JSON object per line:
//   {"event":"maps_found","params":{"times":3},"time":"2024-05-01T12:00:00.250Z"}
// Parameters keep the caller's order; the time is UTC. Each line is flushed as it is written.
// A file that cannot be opened is reported once on stderr, naming it, and the events are dropped.
class JsonLinesAnalytics : public AnalyticsService {
public:
    explicit JsonLinesAnalytics(std::filesystem::path file);
    ~JsonLinesAnalytics() override;

    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

    void CustomEvent(std::string_view name, const AnalyticsParameters& parameters = {}) override;

private:
    std::filesystem::path path;
    std::FILE* stream = nullptr;
};

} // namespace qd

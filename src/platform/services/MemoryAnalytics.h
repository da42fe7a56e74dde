#pragma once

#include "platform/services/AnalyticsService.h"

#include <string_view>
#include <vector>

namespace qd {

// Keeps every event in order, for tests and for the headless runner's report.
class MemoryAnalytics : public AnalyticsService {
public:
    void CustomEvent(std::string_view name, const AnalyticsParameters& parameters = {}) override;

    const std::vector<AnalyticsEvent>& Events() const;
    // How many events of this name were sent.
    int Count(std::string_view name) const;
    void Clear();

private:
    std::vector<AnalyticsEvent> events;
};

}  // namespace qd

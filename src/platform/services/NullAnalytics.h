#pragma once

#include "platform/services/AnalyticsService.h"

namespace qd {

// For builds and runs that report nothing.
class NullAnalytics : public AnalyticsService {
public:
    void CustomEvent(std::string_view, const AnalyticsParameters& = {}) override {}
};

}  // namespace qd

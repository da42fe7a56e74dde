#pragma once

#include "platform/services/AnalyticsEvent.h"

#include <string_view>

namespace qd {

// Receives the game's named usage events. Sending is fire-and-forget: nothing comes back and
// a sink that cannot deliver drops the event rather than fail the caller.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void CustomEvent(std::string_view name, const AnalyticsParameters& parameters = {}) = 0;
};

}  // namespace qd

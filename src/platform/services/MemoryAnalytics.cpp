/*
 * Appends events to one vector that Events hands out by reference, so a reference taken earlier
 * also sees later events and a Clear.
 */
#include "platform/services/MemoryAnalytics.h"

#include <algorithm>
#include <string>

namespace qd {

void MemoryAnalytics::CustomEvent(std::string_view name, const AnalyticsParameters& parameters) {
    // The name is copied, so the event does not depend on the caller's buffer.
    events.push_back(AnalyticsEvent{std::string(name), parameters});
}

const std::vector<AnalyticsEvent>& MemoryAnalytics::Events() const { return events; }

int MemoryAnalytics::Count(std::string_view name) const {
    return static_cast<int>(std::ranges::count_if(events, [name](const AnalyticsEvent& e) { return e.name == name; }));
}

void MemoryAnalytics::Clear() { events.clear(); }

}  // namespace qd

#include "analytics/LocationAnalytics.h"

#include "analytics/FirstTimeOnLocation.h"
#include "analytics/LocVisited.h"
#include "analytics/TotalTimeOnLocation.h"
#include "platform/core/Scene.h"

namespace qd {

void AddLocationAnalytics(Scene& scene) {
    GameObject& counters = scene.CreateObject("Location Analytics");
    counters.AddComponent<LocVisited>();
    // Before the total: a first visit is known by the total not being stored yet.
    counters.AddComponent<FirstTimeOnLocation>();
    counters.AddComponent<TotalTimeOnLocation>();
}

}  // namespace qd

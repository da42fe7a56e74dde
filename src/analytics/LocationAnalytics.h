#pragma once

namespace qd {

class Scene;

// Puts the visit and play-time counters of a location into its scene, on an object of their own.
void AddLocationAnalytics(Scene& scene);

}  // namespace qd

#pragma once

#include "content/map/MapData.h"
#include "content/map/MapObjects.h"

namespace qd {

class Scene;

// Builds a map's content under one root object "Map": "Terrain", the water volumes (tag "Water",
// trigger boxes), the obstacles, "Launch Pad 0" …, one object per racing course with a child per
// gate (the opening a trigger tagged "Ring"), the camera placements and "Range Centre". Courses
// are built closed (inactive); the scene controller opens one. Everything wakes up together once
// the map is complete.
MapObjects BuildMap(Scene& scene, const MapData& map);

}  // namespace qd

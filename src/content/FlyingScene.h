#pragma once

namespace qd {

class Scene;
struct MapData;
struct StringTables;

// Builds a flying scene: the map's content, then the fixed structure every map shares ("Canvas"
// with the scene controller, the settings window and the screens; "Ghost drones"; the camera
// sets; the command input; the two on-screen sticks).
void BuildFlyingScene(Scene& scene, const MapData& map, const StringTables& strings);

}  // namespace qd

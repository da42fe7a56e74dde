#pragma once

#include <string>
#include <vector>

namespace qd {

class Scene;
struct StringTables;

// Builds the map menu: a card for every map with its picture, which opens the map through the
// menu's loader with the loading panel, and the gaze button of the VR variant, a headset that
// the player looks at (the mouse in a window) for two seconds while a ring fills over each of
// its lenses. `maps` in the order the cards show them.
void BuildMenuScene(Scene& scene, const std::vector<std::string>& maps, const StringTables& strings);

}  // namespace qd

#pragma once

#include <string>
#include <string_view>

namespace qd {

class Scene;
struct MapData;
struct StringTables;

// The map the VR scene flies, kept by the app under kVrMapName: the one named on the command
// line, else Field.
struct VrMap {
    std::string name = "Field";
};
inline constexpr std::string_view kVrMapName = "vr map";

// The VR variant: the flying scene on `map`, drawn side by side once for each eye from whichever
// camera set is shown, the head turning with the player's gaze (the mouse in a window). The
// drone flies as in any flying scene.
void BuildVrScene(Scene& scene, const MapData& map, const StringTables& strings);

}  // namespace qd
